#include "ui/clear_commands.h"

#include "files/sorting.h"

namespace sv {

void ClearCommands::AttachMenus(const MenuFinder& find) {
  auto bind = [](MenuItem& item, std::function<void()> action) {
    item.onClick = std::move(action);
    item.SetEnabled(true);
  };
  if (MenuItem* item = find("DbSort")) bind(*item, [this] { Sort(); });
  if (MenuItem* item = find("DbLookup")) bind(*item, [this] { Lookup(); });
  MenuItem* clear = find("DbClear");
  if (!clear) return;
  if (clear->Items().empty()) {
    clear->Add("DBClrCh_Menu", "Current &Channel");
    clear->Add("DBClrAllCh_Menu", "&All Channels");
    clear->Add("DBClrSc_Menu", "Current &Scan Bank");
    clear->Add("DBClrAllSc_Menu", "All S&can Banks");
    clear->Add("DBClrSr_Menu", "Current S&earch Bank");
    clear->Add("DbClrAllSr_Menu", "All Sea&rch Banks");
    clear->Add("DbClrAll", "E&verything");
  }
  bind(*clear->Find("DBClrCh_Menu"), [this] { ClearCurrentChannel(); });
  bind(*clear->Find("DBClrAllCh_Menu"), [this] { ClearAllChannels(); });
  bind(*clear->Find("DBClrSc_Menu"), [this] { ClearCurrentScanBank(); });
  bind(*clear->Find("DBClrAllSc_Menu"), [this] { ClearAllScanBanks(); });
  bind(*clear->Find("DBClrSr_Menu"), [this] { ClearCurrentSearchBank(); });
  bind(*clear->Find("DbClrAllSr_Menu"), [this] { ClearAllSearchBanks(); });
  bind(*clear->Find("DbClrAll"), [this] { ClearEverything(); });
  clear->SetEnabled(true);
}

void ClearCommands::Sort() { SortChannelsByFrequency(ctx_); }

void ClearCommands::Lookup() { FillServices(ctx_); }

bool ClearCommands::Confirm(const char* text, const char* title) {
  return ctx_.app.host.MessageBox({std::string(text) + "\n Are you sure?", title, MsgButtons::YesNo,
                                   MsgIcon::Exclamation, MsgResult::No}) == MsgResult::Yes;
}

void ClearCommands::ClearCurrentChannel() {
  App& app = ctx_.app;
  app.Store.ClearChannel(ctx_.views.panels.ShownChannel());
  ctx_.views.panels.RefreshMemoryPanel();
}

void ClearCommands::ClearAllChannels() {
  App& app = ctx_.app;
  if (Confirm("All Channel Info will be cleared", "Clear Channels"))
    for (int i = 0; i < kChannelCount; ++i) app.Store.ClearChannel(i);
  ctx_.views.panels.RefreshMemoryPanel();
}

void ClearCommands::ClearCurrentScanBank() {
  App& app = ctx_.app;
  app.Store.ClearScanBank(ctx_.views.panels.ShownScanBank());
  ctx_.views.panels.RefreshScanPanel();
}

void ClearCommands::ClearAllScanBanks() {
  App& app = ctx_.app;
  if (Confirm("All Scan Channels will be cleared", "Clear Scan Banks"))
    for (int i = 0; i < kBankCount; ++i) app.Store.ClearScanBank(i);
  ctx_.views.panels.RefreshScanPanel();
}

void ClearCommands::ClearCurrentSearchBank() {
  App& app = ctx_.app;
  app.Store.ClearSearchBank(ctx_.views.panels.ShownSearchBank());
  ctx_.views.panels.RefreshSearchPanel();
}

void ClearCommands::ClearAllSearchBanks() {
  App& app = ctx_.app;
  if (Confirm("All Search Channels will be cleared", "Clear Search  Banks"))
    for (int i = 0; i < kBankCount; ++i) app.Store.ClearSearchBank(i);
  ctx_.views.panels.RefreshSearchPanel();
}

void ClearCommands::ClearEverything() {
  App& app = ctx_.app;
  if (!Confirm("All Channels & Banks will be cleared", "Clear ALL")) return;
  if (app.SignalLevel != 0) app.SignalOff();
  app.Store.ClearAll();
  app.ResetTuningState();
  ctx_.views.panels.RefreshMemoryPanel();
  ctx_.views.panels.RefreshScanPanel();
  ctx_.views.panels.RefreshSearchPanel();
}

}  // namespace sv
