#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

struct Row {
  std::string text;
  Rgb color;
};

std::vector<Row> Rows(const DrawingSurface& s) {
  std::vector<Row> rows;
  for (const auto& cmd : s.Commands())
    if (const auto* row = std::get_if<DrawingSurface::TextRowCmd>(&cmd)) rows.push_back({row->text, row->color});
  return rows;
}

TEST_F(UiTest, MessageLogShowsTenLinesNewestRed) {
  for (int n = 1; n <= 11; ++n) app.LogMessage(fmt::format("line {}", n));
  const auto rows = Rows(w.messageLog.surface);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].text, "12/16/26 2:30:00p :line 11");
  EXPECT_EQ(rows[9].text, "12/16/26 2:30:00p :line 2") << "the eleventh line drops the first";
  EXPECT_EQ(rows[0].color, colors::Red);
  for (std::size_t n = 1; n < rows.size(); ++n) EXPECT_EQ(rows[n].color, colors::Black) << n;
}

TEST_F(UiTest, MessageLogPrintsEmptyRowsBeforeTenLines) {
  app.LogMessage(" COM1 not responding");
  const auto rows = Rows(w.messageLog.surface);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].text, "12/16/26 2:30:00p : COM1 not responding");
  EXPECT_EQ(rows[1].text, "");
}

TEST_F(UiTest, ReopeningTheMessageLogShowsLinesLoggedWhileClosed) {
  w.ShowMessageLog();
  EXPECT_TRUE(w.messageLog.window.Visible());
  EXPECT_EQ(w.messageLog.window.Caption(), "Sorvanta Messages");
  w.messageLog.window.UserClose();
  EXPECT_FALSE(w.messageLog.window.Visible());
  app.LogMessage("one");
  app.LogMessage("two");
  app.LogMessage("three");
  w.FindMenu("ViewMessages")->Click();
  EXPECT_TRUE(w.messageLog.window.Visible());
  const auto rows = Rows(w.messageLog.surface);
  EXPECT_EQ(rows[0].text, "12/16/26 2:30:00p :three");
  EXPECT_EQ(rows[2].text, "12/16/26 2:30:00p :one");
}

TEST_F(UiTest, AboutBoxAndSplash) {
  EXPECT_EQ(w.window.Caption(), "Sorvanta");
  EXPECT_EQ(w.about.Title.Caption(), "Sorvanta");
  // The version the build gives the program (--version prints it too).
  EXPECT_EQ(w.about.Version.Caption(), std::string("Version ") + SV_VERSION);
  EXPECT_FALSE(std::string(SV_VERSION).empty());
  w.ShowSplash(true);
  EXPECT_TRUE(w.about.window.Visible());
  w.ShowSplash(false);
  EXPECT_FALSE(w.about.window.Visible());
  w.FindMenu("HelpAbout")->Click();
  EXPECT_TRUE(w.about.window.Visible());
  w.about.OKCmd.Click();
  EXPECT_FALSE(w.about.window.Visible());
}

TEST_F(UiTest, MenusCarryTheirCaptionsAndOnlyBuiltEntriesAreOffered) {
  struct Entry {
    const char* name;
    const char* caption;
    bool enabled;
  };
  for (const Entry& e : std::vector<Entry>{{"File", "&File", true},
                                           {"FileOpen", "&Open Frequency file", false},
                                           {"FileSave", "&Save Frequency File", false},
                                           {"FileNewDb", "&New Frequency Database file", false},
                                           {"FileNewStd", "New S&tandard Frequency File", false},
                                           {"FileImportCsv", "&Import CSV (CHIRP)", false},
                                           {"FileImportCsvFree", "Import CSV into &free channels", false},
                                           {"FileExportCsv", "&Export CSV (CHIRP)", false},
                                           {"FileExit", "E&xit", true},
                                           {"View", "&View", true},
                                           {"ViewMessages", "&Messages", true},
                                           {"ViewSpectrum", "&Spectrum", true},
                                           {"ViewHits", "&Hits", true},
                                           {"Database", "&Database", true},
                                           {"DbSort", "&Sort by frequency", false},
                                           {"DbLookup", "Service &Lookup", false},
                                           {"DbClear", "&Clear ", false},
                                           {"Parms", "&Parms", true},
                                           {"ParmsGlobal", "&Global_parms", true},
                                           {"ParmsRadio1", "Radio&1 Parms", true},
                                           {"ParmsRadio5", "Radio&5 parms", true},
                                           {"ParmsRadio8", "Radio&8 Parms", true},
                                           {"Help", "&Help", true},
                                           {"HelpGeneral", "&General Help", true},
                                           {"HelpAbout", "&About", true}}) {
    MenuItem* item = w.FindMenu(e.name);
    ASSERT_NE(item, nullptr) << e.name;
    EXPECT_EQ(item->Caption(), e.caption);
    EXPECT_EQ(item->Enabled(), e.enabled) << e.name;
  }
  std::vector<std::string> top;
  for (const auto& item : w.menu.root.Items()) top.push_back(item->Caption());
  EXPECT_EQ(top, (std::vector<std::string>{"&File", "&View", "&Database", "&Parms", "&Help"}));
  std::vector<std::string> file;
  for (const auto& item : w.FindMenu("File")->Items()) file.push_back(item->Caption());
  EXPECT_EQ(file, (std::vector<std::string>{"&Open Frequency file", "&Save Frequency File",
                                            "&New Frequency Database file", "New S&tandard Frequency File", "-",
                                            "&Import CSV (CHIRP)", "Import CSV into &free channels",
                                            "&Export CSV (CHIRP)", "-", "E&xit"}));
}

TEST_F(UiTest, ExitAndClosingTheWindowRunTheExitSequence) {
  const ScratchDir dir{"sv-ui-exit"};
  app.IniPath = dir / "SORVANTA.INI";
  for (const std::function<void()>& exit : std::vector<std::function<void()>>{
           [this] { w.FindMenu("FileExit")->Click(); }, [this] { w.window.UserClose(); }}) {
    std::filesystem::remove(app.IniPath);
    try {
      exit();
      ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEnded& ended) {
      EXPECT_EQ(ended.status, 0);
    }
    EXPECT_TRUE(std::filesystem::exists(app.IniPath)) << "the configuration is written on the way out";
  }
}

TEST_F(UiTest, StartUpShowsTheWindowsAndForcesAFullVfoRewrite) {
  for (Label& l : w.vfo.VFOFrq) l.SetCaption("8");
  const ScratchDir dir{"sv-ui-startup"};
  app.IniPath = dir / "SORVANTA.INI";
  app.StartUp();
  EXPECT_TRUE(w.window.Visible());
  EXPECT_TRUE(w.messageLog.window.Visible());
  EXPECT_FALSE(w.about.window.Visible());
  EXPECT_TRUE(w.digitFont.Registered());
  for (const Label& l : w.vfo.VFOFrq) EXPECT_EQ(l.Caption(), "0");
  EXPECT_EQ(w.operations.speedlabel.Caption(), "SPEED        100%");
  EXPECT_EQ(w.vfo.MemBut.Caption(), "COMPUTER");
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune) << "selecting entry 0 of the VFO list posts a tune";
  EXPECT_EQ(w.operations.SelRadLab.Caption(), "1");
}

}  // namespace
}  // namespace sv::testing
