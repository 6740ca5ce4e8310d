// Whole files: record numbers and messages, the end of a file, CHAIN and the request at the end.

#include <algorithm>
#include <string>
#include <vector>

#include "dbf_writer.h"
#include "files/frequency_files.h"
#include "files/frequency_reader.h"
#include "files/line_fields.h"
#include "files/service_database.h"
#include "files_fixture.h"
#include "run_probe.h"

namespace sv::testing {
namespace {

TEST_F(FilesTest, RecordMessagesCountEveryLineAndStopAtABlankLine) {
  const auto path = Write("a.frq",
                          "* comment\r\n"
                          "5 146.52 FM 0 0\r\n"     // 2: error
                          "   * note after a faulty line\r\n"
                          "@ 100 1 2 SCAN x\r"      // 4: range error, CR alone
                          "CHANNEL 3\n"             // 5: LF alone
                          "7 1 FM 0 0 VALID \r\n"
                          "   \r\n"                 // ends the file
                          "8 1 FM 0 0 VALID \r\n");
  ReadFrequencyFile(ctx, path.string());
  EXPECT_EQ(Log(), (std::vector<std::string>{"Record 4 Range Error!", "Record 2 in Error!",
                                              "Processed Frequency File " + path.string()}));
  EXPECT_EQ(Ch(7).Valid, kTrue);
  EXPECT_EQ(Ch(8).Freq, 0);
  EXPECT_EQ(app.Queue.Request, RequestCode::RecallChannel);  // the request still applies after the blank line
  EXPECT_EQ(app.Queue.Pending.Channel, 3);
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_FALSE(host.WaitCursor());
}

// A file of faulty lines would push everything else out of the message log: each file says
// which records are faulty up to the hundredth, then how many more there were.
TEST_F(FilesTest, RecordMessagesStopAtAHundredAFileAndTheRestAreCounted) {
  const std::string faulty = "5 146.52 FM 0 0\r\n";        // in error
  const std::string outOfRange = "@ 100 1 2 SCAN x\r\n";   // range error
  auto lines = [](const std::string& line, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += line;
    return text;
  };
  std::vector<std::string> logged;
  RunProbe probe(app);
  probe.onLogLine = [&logged](const std::string& line) { logged.push_back(line.substr(line.find(" :") + 2)); };
  auto count = [&logged](const std::string& start) {
    return std::count_if(logged.begin(), logged.end(), [&start](const std::string& l) { return l.starts_with(start); });
  };
  struct Case {
    const char* name;
    std::string text;
    int recordLines;      // "Record N ..." lines logged
    const char* summary;  // the line after them, nullptr for none
  };
  const Case cases[] = {
      {"a hundred", lines(faulty, 100), 100, nullptr},
      {"one more", lines(faulty, 101), 100, "... 1 more error in "},
      {"both kinds", lines(faulty, 60) + lines(outOfRange, 60) + "* note\r\n" + lines(faulty, 30), 100,
       "... 50 more errors in "},
      {"ended by a blank line", lines(outOfRange, 103) + "\r\n" + lines(faulty, 10), 100, "... 3 more errors in "},
  };
  for (const Case& c : cases) {
    logged.clear();
    const std::string path = Write("a.frq", c.text).string();
    ReadFrequencyFile(ctx, path);
    EXPECT_EQ(count("Record "), c.recordLines) << c.name;
    EXPECT_EQ(count("... "), c.summary ? 1 : 0) << c.name;
    if (c.summary) {
      EXPECT_EQ(logged.back(), c.summary + path) << c.name;
      EXPECT_TRUE(logged[logged.size() - 2].starts_with("Record 100 ")) << c.name;
    }
  }
  // The records are counted in each file, a chained one too, and the summary of a file comes at
  // its end.
  logged.clear();
  const std::string other = Write("other.frq", lines(faulty, 120)).string();
  const std::string main = Write("main.frq", lines(faulty, 60) + "CHAIN " + other + "\r\n" + lines(faulty, 60)).string();
  ReadFrequencyFile(ctx, main);
  // Each file is named as its "Processed" line names it: the chained one as CHAIN gave it.
  std::vector<std::string> named;
  for (const std::string& line : logged)
    if (line.starts_with("Processed Frequency File ")) named.push_back(line.substr(25));
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0], main);
  EXPECT_EQ(count("Record "), 200);
  EXPECT_EQ(count("... 20 more errors in " + named[1]), 1);
  EXPECT_EQ(logged.back(), "... 20 more errors in " + main);
  const auto chainedSummary = std::find(logged.begin(), logged.end(), "... 20 more errors in " + named[1]);
  ASSERT_NE(chainedSummary, logged.end());
  ASSERT_NE(chainedSummary + 1, logged.end());
  EXPECT_EQ(chainedSummary[1], "Record 62 in Error!") << "the outer file's records go on after the chained file's";
}

TEST_F(FilesTest, MissingFileShowsOpenErrorAndSwitchesNothing) {
  app.Queue.Request = RequestCode::Scan;
  const std::string path = (dir / "none.frq").string();
  ReadFrequencyFile(ctx, path);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "Could Not Open " + path);
  EXPECT_EQ(host.Boxes()[0].title, "Open Error");
  EXPECT_EQ(app.Queue.Request, RequestCode::Scan);
  EXPECT_TRUE(display.modeButtonsSelected.empty());
  EXPECT_EQ(display.Count("RefreshMemoryPanel"), 1);
}

TEST_F(FilesTest, ModeAtTheEndSelectsItsButton) {
  app.Queue.Request = RequestCode::Manual;
  ReadFrequencyFile(ctx, Write("a.frq", "SCAN\r\n").string());
  EXPECT_EQ(display.modeButtonsSelected, std::vector<int>{1});
}

TEST_F(FilesTest, TuneAtTheEndPostsTheRequestAndDropsTheSignal) {
  app.SignalLevel = 3;
  ReadFrequencyFile(ctx, Write("a.frq", "M AM\r\nF 146.52\r\n").string());
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Freq, 14652000);
  EXPECT_EQ(app.Queue.Pending.Mode, 4);
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_TRUE(display.modeButtonsSelected.empty());
}

TEST_F(FilesTest, ModeOnlyPostsNothing) {
  app.Cur.Freq = 5;
  ReadFrequencyFile(ctx, Write("a.frq", "M AM\r\n").string());
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_TRUE(display.modeButtonsSelected.empty());
}

TEST_F(FilesTest, ChainSupersedesWhatCameBeforeIt) {
  Write("other.frq", "9 1 FM 0 0 VALID \r\n");
  // Commands hand their paths over in capitals; the file is found whatever its case.
  ReadFrequencyFile(ctx, Write("main.frq", "SCAN\r\nCHAIN " + (dir / "other.frq").string() + "\r\n").string());
  EXPECT_EQ(Ch(9).Valid, kTrue);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_TRUE(display.modeButtonsSelected.empty());
}

TEST_F(FilesTest, ModeAfterChainApplies) {
  Write("other.frq", "CHANNEL 4\r\n");
  ReadFrequencyFile(ctx, Write("main.frq", "CHAIN " + (dir / "other.frq").string() + "\r\nSEARCH\r\n").string());
  EXPECT_EQ(display.modeButtonsSelected, std::vector<int>{2});
}

TEST_F(FilesTest, ChainedFileHasItsOwnRecordNumbers) {
  Write("other.frq", "* x\r\n1 1 FM 0 0\r\n");
  ReadFrequencyFile(ctx, Write("main.frq", "* a\r\n* b\r\nCHAIN " + (dir / "other.frq").string() + "\r\n2 1 FM\r\n").string());
  const auto log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "Record 4 in Error!");
  EXPECT_EQ(log[1], "Record 2 in Error!");
}

TEST_F(FilesTest, ChainDepthStopsAtTheBoundAndEveryLevelFinishes) {
  // Each file chains the next; the paths go through the command in capitals, the folder holds
  // them in small letters.
  for (int i = 0; i < 8; ++i)
    Write("level" + std::to_string(i) + ".frq",
          "CHAIN " + (dir / ("level" + std::to_string(i + 1) + ".frq")).string() + "\r\n5 1 FM 0 0 \r\n");
  ctx.maxChainDepth = 5;
  app.Store.Channels[5].Count = 0;
  int levels = 0;
  testing::RunProbe probe(app);
  probe.onLogLine = [&](const std::string& line) { levels += line.find("Processed Frequency File") != std::string::npos; };
  ReadFrequencyFile(ctx, (dir / "level0.frq").string());
  EXPECT_EQ(levels, 5);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].title, "Open Error");
  EXPECT_EQ(ctx.chainDepth, 0);
  EXPECT_EQ(display.Count("RefreshVfo"), 6);  // each level and the refused one redraw
  EXPECT_EQ(Ch(5).Freq, 100000);
}

TEST_F(FilesTest, CommandPathInCapitalsFindsTheFileAndBackslashesSeparate) {
  std::filesystem::create_directories(dir / "sub");
  Write("sub/lower.frq", "6 1 FM 0 0 VALID \r\n");
  if (std::filesystem::exists(ToUpperAscii(dir.string()))) GTEST_SKIP() << "case-insensitive temp folder";
  ReadFrequencyFile(ctx, Write("main.frq", "chain " + (dir / "sub").string() + "\\lower.frq\r\n").string());
  EXPECT_EQ(Ch(6).Valid, kTrue);
  EXPECT_TRUE(host.Boxes().empty());
}

// Works in another folder for the life of the object.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST_F(FilesTest, RelativePathsAreFoundBesideTheFileBeingReadFirst) {
  std::filesystem::create_directories(dir / "lists");
  std::filesystem::create_directories(dir / "work");
  Write("lists/other.frq", "6 1 FM 0 0 VALID \r\n");
  Write("work/other.frq", "8 1 FM 0 0 VALID \r\n");    // the same name in the working folder loses
  Write("work/only_here.frq", "7 1 FM 0 0 VALID \r\n");  // found in the working folder, as before
  DbfFile db;
  db.fields = {{"FREQUENCY", 'C', 10}, {"DESCRIPT", 'C', 10}};
  db.records = {{"146.52", "Simplex"}};
  Write("lists/local.dbf", db.Bytes());
  ServiceDb database(app);
  app.SetDatabase(database);
  const auto main = Write("lists/main.frq", "CHAIN other.frq\r\nCHAIN only_here.frq\r\nDBNAME local.dbf\r\n");

  InFolder work(dir / "work");
  ReadFrequencyFile(ctx, main.string());
  EXPECT_TRUE(host.Boxes().empty()) << host.Boxes().front().text;
  EXPECT_EQ(Ch(6).Valid, kTrue);
  EXPECT_EQ(Ch(8).Valid, kFalse);
  EXPECT_EQ(Ch(7).Valid, kTrue);
  EXPECT_EQ(database.DbRecordCount, 1);
  // Kept as a path that still names the file from another working folder at the next start.
  EXPECT_EQ(std::filesystem::path(app.DbFileName), dir / "lists" / "local.dbf");
}

TEST_F(FilesTest, AbsoluteChainPathIsKeptAndAMissingRelativeOneIsReportedAsWritten) {
  std::filesystem::create_directories(dir / "lists");
  Write("other.frq", "6 1 FM 0 0 VALID \r\n");
  if (std::filesystem::exists(ToUpperAscii(dir.string()))) GTEST_SKIP() << "case-insensitive temp folder";
  const auto main = Write("lists/main.frq", "CHAIN " + (dir / "other.frq").string() + "\r\nCHAIN nowhere.frq\r\n");
  InFolder work(dir);
  ReadFrequencyFile(ctx, main.string());
  EXPECT_EQ(Ch(6).Valid, kTrue);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "Could Not Open NOWHERE.FRQ");
}

TEST_F(FilesTest, OpenFrequencyFileForTheCommandLine) {
  OpenFrequencyFile(app, FileViews(display), Write("a.frq", "BANK ON\r\n3 2 AM 0 0 VALID \r\nSCAN\r\n"));
  EXPECT_EQ(display.Count("SetBankBox 1"), 1);
  EXPECT_EQ(Ch(3).Mode, 4);
  EXPECT_EQ(display.modeButtonsSelected, std::vector<int>{1});
}

}  // namespace
}  // namespace sv::testing
