#pragma once
// The file dialog on Qt's QFileDialog.

#include <string>
#include <vector>

#include "platform/file_dialog.h"

class QWidget;

namespace sv {

class QtFileDialog : public FileDialog {
 public:
  explicit QtFileDialog(QWidget* parent = nullptr) : parent_(parent) {}
  bool ShowOpen() override { return Show(false); }
  bool ShowSave() override { return Show(true); }

  // "All Files (*.*)|*.*|Text files (*.frq) |*.frq" as Qt's name filters.
  static std::vector<std::string> NameFilters(const std::string& filter);

 private:
  bool Show(bool save);
  QWidget* parent_;
};

}  // namespace sv
