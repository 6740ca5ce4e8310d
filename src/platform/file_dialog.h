#pragma once
// The common file dialog as the file commands use it: a filter of description and pattern pairs
// separated by '|', the preselected pair (from 1, and after a show the pair the user chose), and
// the chosen file's full path.

#include <string>

namespace sv {

class FileDialog {
 public:
  virtual ~FileDialog() = default;

  std::string Filter;
  int FilterIndex = 1;
  std::string FileName;

  // Each returns true when the user chose a file (then in FileName); false on Cancel or failure.
  virtual bool ShowOpen() = 0;
  virtual bool ShowSave() = 0;
};

// Where there is no one to ask, a file dialog that is always cancelled.
class NoFileDialog : public FileDialog {
 public:
  bool ShowOpen() override { return false; }
  bool ShowSave() override { return false; }
};

}  // namespace sv
