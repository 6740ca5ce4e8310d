#include "ui/main_menu.h"

#include <array>
#include <fmt/format.h>

namespace sv {

namespace {
// An entry whose feature is not built yet: shown, but not offered.
void Pending(MenuItem& item) { item.SetEnabled(false); }
}  // namespace

MainMenu::MainMenu() {
  MenuItem& file = root.Add("File", "&File");
  MenuItem& open = file.Add("FileOpen", "&Open Frequency file");
  open.SetShortcut("Ctrl+O");
  Pending(open);
  MenuItem& save = file.Add("FileSave", "&Save Frequency File");
  save.SetShortcut("Ctrl+S");
  Pending(save);
  Pending(file.Add("FileNewDb", "&New Frequency Database file"));
  Pending(file.Add("FileNewStd", "New S&tandard Frequency File"));
  file.Add("FileCsvSeparator", "-");
  Pending(file.Add("FileImportCsv", "&Import CSV (CHIRP)"));
  Pending(file.Add("FileImportCsvFree", "Import CSV into &free channels"));
  Pending(file.Add("FileExportCsv", "&Export CSV (CHIRP)"));
  file.Add("FileExitSeparator", "-");
  file.Add("FileExit", "E&xit");

  MenuItem& view = root.Add("View", "&View");
  view.Add("ViewMessages", "&Messages");
  view.Add("ViewSpectrum", "&Spectrum");
  view.Add("ViewHits", "&Hits");

  MenuItem& db = root.Add("Database", "&Database");
  Pending(db.Add("DbSort", "&Sort by frequency"));
  Pending(db.Add("DbLookup", "Service &Lookup"));
  Pending(db.Add("DbClear", "&Clear "));

  MenuItem& parms = root.Add("Parms", "&Parms");
  parms.Add("ParmsGlobal", "&Global_parms");
  parms.Add("ParmsRecording", "Re&cording");
  for (int n = 1; n <= 8; ++n)
    parms.Add(fmt::format("ParmsRadio{}", n), fmt::format("Radio&{} {}", n, n == 5 ? "parms" : "Parms"));
  parms.Add("ParmsAlerts", "&Alerts");
  parms.Add("ParmsWeb", "&Web page");

  MenuItem& help = root.Add("Help", "&Help");
  help.Add("HelpGeneral", "&General Help");
  help.Add("HelpAbout", "&About");
}

}  // namespace sv
