#include "qt/qt_file_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "platform/cp1252.h"

namespace sv {

std::vector<std::string> QtFileDialog::NameFilters(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<std::string> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = parts[i];
    while (!description.empty() && description.back() == ' ') description.pop_back();
    // Qt reads the patterns from the parentheses; give it the pattern part when they differ.
    filters.push_back(description.find('(') == std::string::npos ? description + " (" + parts[i + 1] + ")"
                                                                 : description);
  }
  return filters;
}

bool QtFileDialog::Show(bool save) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  for (const std::string& f : NameFilters(Filter)) filters << QString::fromStdString(Cp1252ToUtf8(f));
  dialog.setNameFilters(filters);
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
  if (!FileName.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(FileName)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // The filter chosen tells the file commands which extension a bare name gets.
  if (const auto chosen = filters.indexOf(dialog.selectedNameFilter()); chosen >= 0)
    FilterIndex = static_cast<int>(chosen) + 1;
  // File names stay in the file system's own encoding, not the store's code page.
  FileName = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
  return true;
}

}  // namespace sv
