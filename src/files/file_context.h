#pragma once
// What the file code needs beyond the store: the Status window of the long operations and how
// deep CHAIN may go. The main window's option controls that some commands work through are part
// of the Display.

#include <filesystem>
#include <string>

#include "core/app.h"

namespace sv {

// The Status window as the long operations see it.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void SetAction(const std::string& text) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void ShowProgress(int step) = 0;
};

// Where no Status window is given: the long operations run without drawing their progress.
class NoProgressWindow : public ProgressWindow {
 public:
  void SetAction(const std::string&) override {}
  void Show() override {}
  void Hide() override {}
  void ShowProgress(int) override {}
};

struct FileContext {
  explicit FileContext(App& a) : app(a) {}
  FileContext(App& a, ProgressWindow& s) : app(a), status_(&s) {}
  FileContext(const FileContext&) = delete;
  FileContext& operator=(const FileContext&) = delete;

  App& app;
  ProgressWindow& status() const { return *status_; }
  void SetStatus(ProgressWindow& s) { status_ = &s; }
  // How deep CHAIN may nest; a deeper file is refused as one that cannot be opened.
  int maxChainDepth = 16;
  int chainDepth = 0;
  // The folder of the frequency file being read; empty when none is (or it was named without one).
  std::filesystem::path folder;

 private:
  NoProgressWindow noStatus_;
  ProgressWindow* status_ = &noStatus_;
};

// A relative path that a frequency file names (CHAIN, DBNAME): the file of that name beside the
// file being read when there is one, else the path as given, which is then taken from the working
// folder. Files are handed round between folders, and a file chosen in the dialog does not make
// its folder the working one.
std::string PathBesideFile(const FileContext& ctx, const std::string& path);

}  // namespace sv
