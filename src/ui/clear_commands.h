#pragma once
// The Database menu: Sort, Service Lookup and the Clear submenu with its questions.

#include "files/file_context.h"
#include "ui/file_commands.h"

namespace sv {

class ClearCommands {
 public:
  explicit ClearCommands(FileContext& ctx) : ctx_(ctx) {}

  // Binds and enables "DbSort" and "DbLookup", and fills and enables the "DbClear" submenu.
  template <typename W>
  void Attach(W& window) {
    AttachMenus([&window](std::string_view name) { return window.FindMenu(name); });
  }
  void AttachMenus(const MenuFinder& find);

  void Sort();
  void Lookup();
  void ClearCurrentChannel();
  void ClearAllChannels();
  void ClearCurrentScanBank();
  void ClearAllScanBanks();
  void ClearCurrentSearchBank();
  void ClearAllSearchBanks();
  void ClearEverything();

 private:
  bool Confirm(const char* text, const char* title);
  FileContext& ctx_;
};

}  // namespace sv
