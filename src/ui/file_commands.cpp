#include "ui/file_commands.h"

#include "platform/file_kind.h"

#include "files/chirp_csv.h"
#include "files/frequency_reader.h"
#include "files/frequency_writer.h"
#include "ui/save_reason.h"

namespace sv {
namespace {

constexpr const char* kFrequencyFilter = "All Files (*.*)|*.*|Text files (*.frq) |*.frq";
constexpr const char* kDatabaseFilter = "All Files (*.*)|*.*|Dbase files (*.dbf) |*.dbf";
constexpr const char* kCsvFilter = "All Files (*.*)|*.*|CHIRP CSV files (*.csv) |*.csv";

// "*.frq" of the filter's chosen pair gives ".frq"; "*.*" and anything else give nothing.
std::string FilterExtension(const std::string& filter, int index) {
  std::size_t start = 0;
  for (int part = 1; part < 2 * index; ++part) {
    start = filter.find('|', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  std::string pattern = filter.substr(start, filter.find('|', start) - start);
  while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
  if (!pattern.starts_with("*.") || pattern.find_first_of("*?;", 2) != std::string::npos) return {};
  return pattern.substr(1);
}

// A name typed without an extension gets the one of the filter chosen, as the common dialog's
// default extension gives it; a name with one is the user's choice.
std::filesystem::path WithFilterExtension(const FileDialog& dialog) {
  std::filesystem::path name = dialog.FileName;
  const std::string extension = FilterExtension(dialog.Filter, dialog.FilterIndex);
  if (!extension.empty() && name.has_filename() && name.extension().empty()) name += extension;
  return name;
}

void Bind(const MenuFinder& find, std::string_view name, std::function<void()> action) {
  if (MenuItem* item = find(name)) {
    item->onClick = std::move(action);
    item->SetEnabled(true);
  }
}

}  // namespace

void FileCommands::AttachMenus(const MenuFinder& find) {
  Bind(find, "FileOpen", [this] { OpenCommand(); });
  Bind(find, "FileSave", [this] { SaveCommand(); });
  Bind(find, "FileNewDb", [this] { NewDatabaseCommand(); });
  Bind(find, "FileImportCsv", [this] { ImportCsvCommand(CsvPlacement::ByLocation); });
  Bind(find, "FileImportCsvFree", [this] { ImportCsvCommand(CsvPlacement::FreeChannels); });
  Bind(find, "FileExportCsv", [this] { ExportCsvCommand(); });
}

void FileCommands::OpenCommand() {
  dialog_.Filter = kFrequencyFilter;
  dialog_.FilterIndex = 2;
  if (dialog_.ShowOpen()) Open(dialog_.FileName);
}

void FileCommands::SaveCommand() { SaveAs(); }

bool FileCommands::SaveAs() {
  dialog_.Filter = kFrequencyFilter;
  dialog_.FilterIndex = 2;
  dialog_.FileName = currentFile_.string();
  return dialog_.ShowSave() && Save(WithFilterExtension(dialog_));
}

void FileCommands::NewDatabaseCommand() {
  App& app = ctx_.app;
  dialog_.Filter = kDatabaseFilter;
  dialog_.FilterIndex = 2;
  dialog_.FileName = app.DbFileName;
  if (!dialog_.ShowOpen()) return;
  app.DbFileName = app.database().LoadServiceDatabase(dialog_.FileName);
}

void FileCommands::ImportCsvCommand(CsvPlacement placement) {
  dialog_.Filter = kCsvFilter;
  dialog_.FilterIndex = 2;
  if (dialog_.ShowOpen()) ImportCsv(dialog_.FileName, placement);
}

void FileCommands::ExportCsvCommand() {
  // The dialog still holds the name last chosen, often the frequency file itself: one Yes to
  // "replace?" would overwrite the list with CSV.
  std::filesystem::path proposed = currentFile_.empty() ? std::filesystem::path(dialog_.FileName) : currentFile_;
  if (proposed.has_filename()) proposed.replace_extension(".csv");
  dialog_.FileName = proposed.string();
  dialog_.Filter = kCsvFilter;
  dialog_.FilterIndex = 2;
  if (dialog_.ShowSave()) ExportCsv(WithFilterExtension(dialog_));
}

void FileCommands::Open(const std::filesystem::path& path) {
  ReadFrequencyFile(ctx_, path.string());
  baseline_.Take(ctx_.app);
  currentFile_ = path;
}

bool FileCommands::Save(const std::filesystem::path& path) {
  ReasonKeepingSteps steps;
  if (!SaveFrequencyFile(ctx_.app, path, steps)) {
    // A target that is no regular file was refused before any step, and the writer said why.
    if (WriteTargetProblem(path).empty())
      ctx_.app.LogMessage("Frequency file not saved: " + path.string() + " (" +
                          (steps.Reason().empty() ? std::string("not written") : steps.Reason()) + ")");
    return false;
  }
  baseline_.Take(ctx_.app);
  currentFile_ = path;
  return true;
}

bool FileCommands::ConfirmExit() {
  if (!baseline_.Changed(ctx_.app)) return true;
  const std::string name = currentFile_.empty() ? std::string("a frequency file") : currentFile_.string();
  switch (ctx_.app.host.MessageBox({"Save changes to " + name + "?", "Sorvanta", MsgButtons::YesNoCancel,
                                    MsgIcon::Question, MsgResult::Yes})) {
    case MsgResult::No:
      return true;
    case MsgResult::Yes:
      // A file opened from a folder that cannot be written (the shipped examples) is saved
      // elsewhere, under a name the user confirms.
      if (!currentFile_.empty() && Save(currentFile_)) return true;
      return SaveAs();
    default:
      return false;
  }
}

bool FileCommands::ImportCsv(const std::filesystem::path& path, CsvPlacement placement) {
  return ImportChirpCsvFile(ctx_, path, placement);
}

bool FileCommands::ExportCsv(const std::filesystem::path& path) {
  SaveSteps steps;
  return ExportChirpCsvFile(ctx_.app, path, steps);
}

}  // namespace sv
