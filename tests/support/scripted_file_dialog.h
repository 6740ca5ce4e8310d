#pragma once
// A file dialog that answers from a script: each show takes the next answer (a file name, or
// nullopt for Cancel) and records what the caller had set up.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_dialog.h"

namespace sv::testing {

class ScriptedFileDialog : public FileDialog {
 public:
  struct Shown {
    bool save = false;
    std::string filter;
    int filterIndex = 0;
    std::string fileName;  // as preset when the dialog opened
  };

  void Answer(std::optional<std::string> fileName) { answers_.push_back(std::move(fileName)); }
  // The filter pair (from 1) the user picks in the next show that chooses a file.
  std::optional<int> pickFilter;
  const std::vector<Shown>& Shows() const { return shows_; }

  bool ShowOpen() override { return Show(false); }
  bool ShowSave() override { return Show(true); }

 private:
  bool Show(bool save) {
    shows_.push_back({save, Filter, FilterIndex, FileName});
    if (answers_.empty()) return false;
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    if (!answer) return false;
    FileName = *answer;
    if (pickFilter) FilterIndex = *std::exchange(pickFilter, std::nullopt);
    return true;
  }

  std::deque<std::optional<std::string>> answers_;
  std::vector<Shown> shows_;
};

}  // namespace sv::testing
