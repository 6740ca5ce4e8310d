// The Database and File menu commands and the Status window model.

#include "files/service_database.h"
#include "files_fixture.h"
#include "scripted_file_dialog.h"
#include "ui/clear_commands.h"
#include "ui/file_commands.h"
#include "ui/status_window.h"

namespace sv::testing {
namespace {

class MenuTest : public FilesTest {
 protected:
  MenuTest() {
    menus.Add("FileOpen", "&Open Frequency file").SetEnabled(false);
    menus.Add("FileSave", "&Save Frequency File").SetEnabled(false);
    menus.Add("FileNewDb", "&New Frequency Database file").SetEnabled(false);
    menus.Add("FileImportCsv", "&Import CSV (CHIRP)").SetEnabled(false);
    menus.Add("FileImportCsvFree", "Import CSV into &free channels").SetEnabled(false);
    menus.Add("FileExportCsv", "&Export CSV (CHIRP)").SetEnabled(false);
    menus.Add("DbSort", "&Sort by frequency").SetEnabled(false);
    menus.Add("DbLookup", "Service &Lookup").SetEnabled(false);
    menus.Add("DbClear", "&Clear ").SetEnabled(false);
    ctx.SetStatus(status);
    app.SetDatabase(db);
    files.Attach(*this);
    clears.Attach(*this);
  }
 public:
  MenuItem* FindMenu(std::string_view name) { return menus.Find(name); }
 protected:
  void Click(std::string_view name) {
    MenuItem* item = FindMenu(name);
    ASSERT_NE(item, nullptr) << name;
    item->Click();
  }
  MenuItem menus{"Menus"};
  StatusWindow status{app};
  ServiceDb db{app};
  ScriptedFileDialog dialog;
  FileCommands files{ctx, dialog};
  ClearCommands clears{ctx};
};

TEST_F(MenuTest, ClearSubmenuHoldsTheSevenItemsEnabled) {
  std::vector<std::string> captions;
  for (const auto& item : FindMenu("DbClear")->Items()) {
    captions.push_back(item->Caption());
    EXPECT_TRUE(item->Enabled());
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Current &Channel", "&All Channels", "Current &Scan Bank",
                                                 "All S&can Banks", "Current S&earch Bank", "All Sea&rch Banks",
                                                 "E&verything"}));
  for (const char* name : {"FileOpen", "FileSave", "FileNewDb", "FileImportCsv", "FileImportCsvFree", "FileExportCsv",
                           "DbSort", "DbLookup", "DbClear"})
    EXPECT_TRUE(FindMenu(name)->Enabled()) << name;
}

TEST_F(MenuTest, WholesaleClearsAskFirst) {
  struct Row {
    const char* item;
    const char* title;
    const char* text;
    const char* redraw;
  };
  const Row rows[] = {
      {"DBClrAllCh_Menu", "Clear Channels", "All Channel Info will be cleared\n Are you sure?", "RefreshMemoryPanel"},
      {"DBClrAllSc_Menu", "Clear Scan Banks", "All Scan Channels will be cleared\n Are you sure?", "RefreshScanPanel"},
      {"DbClrAllSr_Menu", "Clear Search  Banks", "All Search Channels will be cleared\n Are you sure?", "RefreshSearchPanel"},
  };
  for (const Row& row : rows) {
    Ch(900).Freq = 5;
    app.Store.ScanBanks[90].Stop = 5;
    app.Store.SearchBanks[90].Step = 5;
    display.calls.clear();
    host.AnswerNextBox(MsgResult::No);
    Click(row.item);
    EXPECT_EQ(host.Boxes().back().title, row.title);
    EXPECT_EQ(host.Boxes().back().text, row.text);
    EXPECT_EQ(host.Boxes().back().defaultButton, MsgResult::No);
    EXPECT_EQ(host.Boxes().back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(Ch(900).Freq + app.Store.ScanBanks[90].Stop + app.Store.SearchBanks[90].Step, 15) << row.item;
    EXPECT_EQ(display.Count(row.redraw), 1) << row.item;
    host.AnswerNextBox(MsgResult::Yes);
    Click(row.item);
    EXPECT_EQ(Ch(900).Freq + app.Store.ScanBanks[90].Stop + app.Store.SearchBanks[90].Step, 10) << row.item;
  }
}

TEST_F(MenuTest, EverythingAnsweredNoDoesNothingAtAll) {
  Ch(1).Freq = 5;
  app.Queue.Request = RequestCode::Scan;
  host.AnswerNextBox(MsgResult::No);
  Click("DbClrAll");
  EXPECT_EQ(Ch(1).Freq, 5);
  EXPECT_EQ(app.Queue.Request, RequestCode::Scan);
  EXPECT_TRUE(display.calls.empty());
  host.AnswerNextBox(MsgResult::Yes);
  app.Cur.Freq = 7;
  Click("DbClrAll");
  EXPECT_EQ(Ch(1).Freq, 0);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_EQ(host.Boxes().back().text, "All Channels & Banks will be cleared\n Are you sure?");
}

TEST_F(MenuTest, CurrentItemsClearAtOnce) {
  display.memPanelChannel = 4;
  Ch(4) = Chan(5, 2, 1, 1, 9, "V", "x");
  display.scanPanelBank = 2;
  app.Store.ScanBanks[2].Valid = kTrue;
  display.searchPanelBank = 3;
  app.Store.SearchBanks[3].Step = 8;
  Click("DBClrCh_Menu");
  Click("DBClrSc_Menu");
  Click("DBClrSr_Menu");
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(Ch(4).Freq, 0);
  EXPECT_EQ(Ch(4).Signal, 9);
  EXPECT_EQ(app.Store.ScanBanks[2].Valid, kFalse);
  EXPECT_EQ(app.Store.SearchBanks[3].Step, 0);
}

TEST_F(MenuTest, StatusWindowShowsProgressAndCancel) {
  EXPECT_EQ(status.Status.Caption(), "Status");
  EXPECT_EQ(status.percent.Caption(), "0%");
  EXPECT_EQ(status.ActionLbl.Caption(), "Sorting");
  status.ShowProgress(459);
  EXPECT_EQ(status.percent.Caption(), "45%");
  status.ShowProgress(999);
  EXPECT_EQ(status.percent.Caption(), "99%");
  bool bar = false;
  for (const auto& c : status.Progress.Commands())
    if (const auto* fill = std::get_if<DrawingSurface::FillRectCmd>(&c)) {
      EXPECT_EQ(fill->x1, 300);
      EXPECT_EQ(fill->x2, 4260);
      EXPECT_EQ(fill->color, colors::Red);
      bar = true;
    }
  EXPECT_TRUE(bar);
  status.Cancel.Click();
  EXPECT_EQ(app.CancelRequested, kTrue);
  Click("DbSort");
  EXPECT_FALSE(status.Status.Visible());
  EXPECT_EQ(status.ActionLbl.Caption(), "Sorting...");
  EXPECT_EQ(status.percent.Caption(), "99%");
}

TEST_F(MenuTest, FileCommandsUseTheDialogWithTheirFilters) {
  const auto frq = Write("a.frq", "4 1 FM 0 0 VALID \r\n");
  dialog.Answer(std::nullopt);
  Click("FileOpen");
  EXPECT_EQ(Ch(4).Freq, 0);
  dialog.Answer(frq.string());
  Click("FileOpen");
  EXPECT_EQ(Ch(4).Valid, kTrue);
  const auto out = dir / "b.frq";
  dialog.Answer(out.string());
  Click("FileSave");
  EXPECT_NE(Read(out).find("004 0001.00000 FM "), std::string::npos);
  app.DbFileName = "FREQLIST.DBF";
  dialog.Answer(std::nullopt);
  Click("FileNewDb");
  EXPECT_EQ(app.DbFileName, "FREQLIST.DBF");
  dialog.Answer((dir / "none.dbf").string());
  Click("FileNewDb");
  // The file chosen cannot be opened: the database in use keeps its name.
  EXPECT_EQ(app.DbFileName, "FREQLIST.DBF");
  EXPECT_EQ(host.Boxes().back().title, "DB Read");

  const auto& shows = dialog.Shows();
  ASSERT_EQ(shows.size(), 5u);
  for (int i : {0, 1, 2}) {
    EXPECT_EQ(shows[static_cast<std::size_t>(i)].filter, "All Files (*.*)|*.*|Text files (*.frq) |*.frq");
    EXPECT_EQ(shows[static_cast<std::size_t>(i)].filterIndex, 2);
  }
  EXPECT_FALSE(shows[1].save);
  EXPECT_TRUE(shows[2].save);
  EXPECT_EQ(shows[3].filter, "All Files (*.*)|*.*|Dbase files (*.dbf) |*.dbf");
  EXPECT_EQ(shows[3].fileName, "FREQLIST.DBF");
  EXPECT_FALSE(shows[3].save);
}

TEST_F(MenuTest, CsvCommandsUseTheDialogWithTheCsvFilter) {
  Ch(1) = Chan(100000, 1, 0, 0, 0, "V", "in use");
  const auto in = Write("in.csv", "Location,Name,Frequency,Mode\r\n1,Fire,154.43,NFM\r\n");

  dialog.Answer(std::nullopt);  // Cancel: nothing read, nothing said
  Click("FileImportCsv");
  EXPECT_EQ(Ch(1).Service, "in use");
  EXPECT_TRUE(host.Boxes().empty());

  dialog.Answer(in.string());
  Click("FileImportCsvFree");
  EXPECT_EQ(Ch(1).Service, "in use");
  EXPECT_EQ(Ch(2).Freq, 15443000);
  EXPECT_EQ(Ch(2).Mode, 2);
  EXPECT_EQ(Ch(2).Service, "Fire");

  dialog.Answer(in.string());
  Click("FileImportCsv");
  EXPECT_EQ(Ch(1).Service, "Fire");
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_EQ(host.Boxes().back().title, "Import CSV");

  const auto out = dir / "out.csv";
  dialog.Answer(std::nullopt);
  Click("FileExportCsv");
  EXPECT_FALSE(std::filesystem::exists(out));
  dialog.Answer(out.string());
  Click("FileExportCsv");
  EXPECT_EQ(Read(out), BuildChirpCsv(app).text);
  EXPECT_NE(Read(out).find("\r\n2,Fire,154.430000,"), std::string::npos);

  const auto& shows = dialog.Shows();
  ASSERT_EQ(shows.size(), 5u);
  for (const auto& shown : shows) {
    EXPECT_EQ(shown.filter, "All Files (*.*)|*.*|CHIRP CSV files (*.csv) |*.csv");
    EXPECT_EQ(shown.filterIndex, 2);
  }
  EXPECT_EQ(std::vector<bool>({shows[0].save, shows[1].save, shows[2].save, shows[3].save, shows[4].save}),
            std::vector<bool>({false, false, false, true, true}));
}

}  // namespace
}  // namespace sv::testing
