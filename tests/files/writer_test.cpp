// The writer: byte-exact new files and updates, the round trip, and saves that fail part-way.

#include <chrono>

#include "files/frequency_files.h"
#include "files/frequency_reader.h"
#include "files/frequency_writer.h"
#include "failing_save_steps.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono;

class WriterTest : public FilesTest {
 protected:
  WriterTest() {
    // 14 March 1998, 9:05:03 in the morning.
    host.SetStartTime(DateTime{local_days{year{1998} / March / 14} + hours{9} + minutes{5} + seconds{3}});
    Ch(12) = Chan(14652000, 1, 3, 120, 5, "VDAR", "Police dispatch");
    Ch(3) = Chan(100000000, 4, 1696, 123456, 0, "", "");
    Ch(0) = Chan(5, 1, 0, 0, 0, "", "zero");
    app.Store.ScanBanks[7] = Scan(kTrue, 10, 25, "Fire");
    app.Store.ScanBanks[2] = Scan(kFalse, 0, 4, "");
    app.Store.SearchBanks[3] = Search(kTrue, 14400000, 14800000, 1250, 1, "2 m band");
    app.Store.SearchBanks[4] = Search(kTrue, 1, 2, 0, 1, "");  // no step: not written
  }
  static constexpr const char* kHeader = "*** updated on 3/14/98 9:05:03a \r\n";
  static constexpr const char* kCh0 =
      "000 0000.00005 FM  00000 00000 S00 TSTAMP 00000000 PL    0.0  0.0  0.0  NORESUME  NOTVALID  NOANTEN  NODELAY zero";
  static constexpr const char* kCh3 =
      "003 1000.00000 AM  01696 123456 S00 TSTAMP 00000000 PL    0.0  0.0  0.0  NORESUME  NOTVALID  NOANTEN  NODELAY ";
  static constexpr const char* kCh12 =
      "012 0146.52000 FM  00003 00120 S05 TSTAMP 00000000 PL    0.0  0.0  0.0  RESUME  VALID  ANTEN  DELAY Police dispatch";
};

TEST_F(WriterTest, NewFileHoldsHeaderAndEveryEntryWithContentInNumberOrder) {
  const auto path = dir / "new.frq";
  ASSERT_TRUE(SaveFrequencyFile(app, path));
  EXPECT_EQ(Read(path), std::string(kHeader) + kCh0 + "\r\n" + kCh3 + "\r\n" + kCh12 + "\r\n" +
                            "@   002 000 004 NOSCAN \r\n"
                            "@   007 010 025 SCAN Fire\r\n"
                            "#   003  0144.00000  0148.00000  0000.01250 FM   SEARCH 2 m band\r\n");
  EXPECT_TRUE(host.Boxes().empty());
  // Nothing but the target is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(WriterTest, UpdateKeepsCommentsAndOrderDropsCommandsAndAppends) {
  const auto path = Write("old.frq",
                          "*** updated on 1/2/97 1:00:00p \r\n"
                          "  * my comment\r\n"
                          "SCAN\r\n"
                          "12 1 FM 0 0 \r\n"
                          "005 1 FM 0 0 \r\n"
                          "@ 7 1 2 SCAN\r\n"
                          "0 1 FM 0 0 \r\n"
                          "12\r\n"
                          "1000 1 FM 0 0 \r\n"
                          "#3 x\r\n"
                          "12.4 1 FM 0 0 \r\n");
  Ch(5).Signal = 0;
  ASSERT_TRUE(SaveFrequencyFile(app, path));
  EXPECT_EQ(Read(path), std::string(kHeader) +
                            "*** updated on 1/2/97 1:00:00p \r\n"
                            "* my comment\r\n" + kCh12 + "\r\n" +
                            "005 0000.00000 FM  00000 00000 S00 TSTAMP 00000000 PL    0.0  0.0  0.0  NORESUME  NOTVALID  NOANTEN  NODELAY \r\n"
                            "@   007 010 025 SCAN Fire\r\n"
                            "000 0000.00005 FM  00000 00000 S00 TSTAMP 00000000 PL    0.0  0.0  0.0  NORESUME  NOTVALID  NOANTEN  NODELAY zero\r\n"
                            "#   003  0144.00000  0148.00000  0000.01250 FM   SEARCH 2 m band\r\n" +
                            kCh12 + "\r\n" + kCh3 + "\r\n" + "@   002 000 004 NOSCAN \r\n");
}

// Entry 0 of each kind goes into a new file when it holds something; an update that does not
// name it leaves it out, as before.
TEST_F(WriterTest, EntryZeroIsInANewFileWhenItHoldsSomething) {
  struct Case {
    const char* name;
    bool newFile;
    bool filled;
    bool written;  // entry 0 of each kind has its line
  };
  const std::string bank0 = "@   000 001 002 SCAN Air";
  const std::string search0 = "#   000  0118.00000  0137.00000  0000.02500 AM   SEARCH Airband";
  const Case cases[] = {
      {"new file, filled", true, true, true},
      {"new file, empty", true, false, false},
      {"update, filled", false, true, false},
      {"update, empty", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ch(0) = c.filled ? Chan(5, 1, 0, 0, 0, "", "zero") : MemoryChannel{};
    app.Store.ScanBanks[0] = c.filled ? Scan(kTrue, 1, 2, "Air") : ScanBank{};
    app.Store.SearchBanks[0] = c.filled ? Search(kTrue, 11800000, 13700000, 2500, 4, "Airband") : SearchBank{};
    const auto path = dir / (std::string(c.newFile ? "new" : "old") + (c.filled ? "1" : "0") + ".frq");
    if (!c.newFile) Write(path.filename().string(), "* mine\r\n12 1 FM 0 0 \r\n");
    ASSERT_TRUE(SaveFrequencyFile(app, path));
    const std::string text = Read(path);
    const bool want = c.written;
    EXPECT_EQ(text.find(std::string(kCh0) + "\r\n") != std::string::npos, want) << text;
    EXPECT_EQ(text.find(bank0 + "\r\n") != std::string::npos, want) << text;
    EXPECT_EQ(text.find(search0 + "\r\n") != std::string::npos, want) << text;
    EXPECT_EQ(text.find("\n000 ") != std::string::npos, want) << text;
    // What a new file holds comes back when it is read.
    if (want) {
      Ch(0) = MemoryChannel{};
      app.Store.ScanBanks[0] = ScanBank{};
      app.Store.SearchBanks[0] = SearchBank{};
      OpenFrequencyFile(app, path);
      EXPECT_EQ(Ch(0).Freq, 5);
      EXPECT_EQ(app.Store.ScanBanks[0].Stop, 2);
      EXPECT_EQ(app.Store.SearchBanks[0].Step, 2500);
    }
  }
}

TEST_F(WriterTest, BlankLineInTheOldFileEndsTheCopyPass) {
  const auto path = Write("old.frq", "12 1 FM 0 0 \r\n\r\n* lost\r\n3 1 FM 0 0 \r\n");
  ASSERT_TRUE(SaveFrequencyFile(app, path));
  const std::string text = Read(path);
  EXPECT_EQ(text.find("lost"), std::string::npos);
  EXPECT_EQ(text.find(kCh12), std::string(kHeader).size());
  EXPECT_NE(text.find(kCh3), std::string::npos);
}

TEST_F(WriterTest, SavingNTimesKeepsNHeadersNewestFirst) {
  const auto path = dir / "n.frq";
  SaveFrequencyFile(app, path);
  host.Advance(hours{2});
  SaveFrequencyFile(app, path);
  const std::string text = Read(path);
  EXPECT_EQ(text.rfind("*** updated on 3/14/98 11:05:03a \r\n*** updated on 3/14/98 9:05:03a \r\n", 0), 0u);
}

TEST_F(WriterTest, RoundTripGivesBackWhatWasSaved) {
  const auto path = dir / "trip.frq";
  Ch(12).TimeStamp = host.Now();
  Ch(40) = Chan(999999999, 9, 32767, 2147483647, 13, "V", "blanks  inside ");
  ASSERT_TRUE(SaveFrequencyFile(app, path));
  const auto channels = app.Store.Channels;
  const auto scans = app.Store.ScanBanks;
  const auto searches = app.Store.SearchBanks;
  app.Store.ClearAll();
  for (auto& ch : app.Store.Channels) ch.Signal = 0;
  ReadFrequencyFile(ctx, path.string());
  EXPECT_EQ(Log().size(), 1u) << Log().front();
  for (int i = 1; i < kChannelCount; ++i) {
    MemoryChannel want = channels[static_cast<std::size_t>(i)];
    if (want.Freq == 0) continue;
    want.TimeStamp.reset();
    const MemoryChannel& got = Ch(i);
    EXPECT_EQ(got.Freq, want.Freq) << i;
    EXPECT_EQ(got.Mode, want.Mode) << i;
    EXPECT_EQ(got.Count, want.Count) << i;
    EXPECT_EQ(got.Time, want.Time) << i;
    EXPECT_EQ(got.Signal, want.Signal) << i;
    EXPECT_EQ(got.Valid, want.Valid) << i;
    EXPECT_EQ(got.Delay, want.Delay) << i;
    EXPECT_EQ(got.Att, want.Att) << i;
    EXPECT_EQ(got.Resume, want.Resume) << i;
    EXPECT_EQ(got.Service, want.Service) << i;
    EXPECT_FALSE(got.TimeStamp.has_value());
  }
  for (int b = 1; b < kBankCount; ++b) {
    const auto& s = scans[static_cast<std::size_t>(b)];
    if (s.Start || s.Stop || s.Valid) {
      EXPECT_EQ(app.Store.ScanBanks[static_cast<std::size_t>(b)].Start, s.Start);
      EXPECT_EQ(app.Store.ScanBanks[static_cast<std::size_t>(b)].Stop, s.Stop);
      EXPECT_EQ(app.Store.ScanBanks[static_cast<std::size_t>(b)].Valid, s.Valid);
      EXPECT_EQ(app.Store.ScanBanks[static_cast<std::size_t>(b)].Service, s.Service);
    }
    const auto& r = searches[static_cast<std::size_t>(b)];
    if (r.Step > 0) {
      const auto& got = app.Store.SearchBanks[static_cast<std::size_t>(b)];
      EXPECT_EQ(got.StartFreq, r.StartFreq);
      EXPECT_EQ(got.StopFreq, r.StopFreq);
      EXPECT_EQ(got.Step, r.Step);
      EXPECT_EQ(got.Mode, r.Mode);
      EXPECT_EQ(got.Valid, r.Valid);
      EXPECT_EQ(got.Service, r.Service);
    }
  }
}

TEST_F(WriterTest, ASaveThatFailsAtAnyStepLeavesTheOldFile) {
  using F = FailingSteps::Fail;
  for (F fail : {F::Create, F::Write, F::Sync, F::Close, F::Rename}) {
    const std::string old = "* precious\r\n12 1 FM 0 0 \r\n";
    const auto path = Write("keep.frq", old);
    FailingSteps steps;
    steps.fail = fail;
    const std::size_t boxes = host.Boxes().size();
    EXPECT_FALSE(SaveFrequencyFile(app, path, steps));
    EXPECT_EQ(Read(path), old);
    ASSERT_EQ(host.Boxes().size(), boxes + 1);
    EXPECT_EQ(host.Boxes().back().text, "Create/update of Frequency file failed!");
    EXPECT_EQ(host.Boxes().back().title, "File Error");
    EXPECT_FALSE(host.WaitCursor());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "temporary file left";
  }
}

TEST_F(WriterTest, UnreadableTargetIsNotReplaced) {
  const auto path = Write("locked.frq", "* mine\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  if (std::ifstream(path)) GTEST_SKIP() << "running with rights that read any file";
  EXPECT_FALSE(SaveFrequencyFile(app, path));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(Read(path), "* mine\r\n");
}

TEST_F(WriterTest, TheNameGivenIsTheFileWrittenWhateverItsLetterCase) {
  const auto other = Write("Police.frq", "* someone else's file\r\n");
  if (std::filesystem::exists(dir / "POLICE.FRQ")) GTEST_SKIP() << "case-insensitive temp folder";
  Ch(3) = Chan(14652000, 1, 0, 0, 0, "V", "mine");
  ASSERT_TRUE(SaveFrequencyFile(app, dir / "police.frq"));
  EXPECT_EQ(Read(other), "* someone else's file\r\n");
  EXPECT_NE(Read(dir / "police.frq").find("mine"), std::string::npos);
}

TEST_F(WriterTest, ExistingFileKeepsItsPermissions) {
  const auto path = Write("perm.frq", "* x\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  ASSERT_TRUE(SaveFrequencyFile(app, path));
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
}

}  // namespace
}  // namespace sv::testing
