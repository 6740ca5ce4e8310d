#pragma once
// The File menu's Open, Save, New database and CHIRP CSV commands, through the file dialog.

#include <filesystem>
#include <functional>
#include <string_view>

#include "files/chirp_csv.h"
#include "files/file_context.h"
#include "platform/file_dialog.h"
#include "platform/forms/menu_item.h"
#include "ui/store_baseline.h"

namespace sv {

using MenuFinder = std::function<MenuItem*(std::string_view name)>;

class FileCommands {
 public:
  FileCommands(FileContext& ctx, FileDialog& dialog) : ctx_(ctx), dialog_(dialog) { baseline_.Take(ctx.app); }

  // Binds and enables "FileOpen", "FileSave", "FileNewDb", "FileImportCsv", "FileImportCsvFree"
  // and "FileExportCsv" of any window with FindMenu.
  template <typename W>
  void Attach(W& window) {
    AttachMenus([&window](std::string_view name) { return window.FindMenu(name); });
  }
  void AttachMenus(const MenuFinder& find);

  void OpenCommand();
  void SaveCommand();
  void NewDatabaseCommand();
  void ImportCsvCommand(CsvPlacement placement);
  void ExportCsvCommand();

  // The same work for a file already chosen (the command line).
  void Open(const std::filesystem::path& path);
  bool Save(const std::filesystem::path& path);
  bool ImportCsv(const std::filesystem::path& path, CsvPlacement placement);
  bool ExportCsv(const std::filesystem::path& path);

  // Before the desktop exits: when channels or banks changed since the last open or save, asks
  // whether to save them first. False when the user cancels or the save did not happen.
  bool ConfirmExit();
  // The file last opened or saved (empty before either), and whether the channels or banks
  // changed since, for the window's title.
  const std::filesystem::path& CurrentFile() const { return currentFile_; }
  bool Changed() const { return baseline_.Changed(ctx_.app); }

 private:
  // Save As, proposing the file in use.
  bool SaveAs();
  FileContext& ctx_;
  FileDialog& dialog_;
  StoreBaseline baseline_;
  std::filesystem::path currentFile_;
};

}  // namespace sv
