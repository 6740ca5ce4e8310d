// `--hits`: the log summed per channel over the last days, busiest first, with what the channel
// was last heard as; and what stands in the place of a log that is not one.

#include "files/hit_summary.h"

#include <sys/stat.h>

#include <fstream>

#include <fmt/format.h>

#include "files_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// Checks SummariseHitLog by handing it small logs written to the fixture's folder and comparing
// the returned text, or the sentence that says why there is no log. Line builds one CSV row, Log
// puts the column names above the rows and writes hits.csv, and the call gets a number of days and
// this fixed moment as its present. With the clock passed in, the age limit and the printed times
// come out the same on each run: two hours before it is 13:00.
const DateTime kNow = DateTime{local_days{year{2026} / 12 / 16}} + hours{15};

// Duration and frequency are passed as text, so a test fixes the exact digits in the log; the
// strongest column is a constant 7, which the summaries expected here do not show.
std::string Line(DateTime start, const char* duration, int channel, const char* mhz, const char* mode,
                 const char* service) {
  return fmt::format("{}+01:00,{},{},{},{},7,{}\n", FormatDateTime(start, "yyyy-mm-ddThh:nn:ss"), duration, channel,
                     mhz, mode, service);
}

class HitSummaryTest : public FilesTest {
 protected:
  fs::path Log(const std::string& lines) {
    return Write("hits.csv", "start,duration_s,channel,frequency_mhz,mode,strongest,service\n" + lines);
  }
};

TEST_F(HitSummaryTest, ChannelsBusiestFirstWithTheirTimeAndWhatWasLastHeard) {
  const DateTime t = kNow - hours{2};
  // Channel 16 has 30.0 + 3600.0 + 0.5 seconds, shown as 1:00:30. The row from eight days back
  // lies outside the seven asked for and is left out without counting as damaged.
  const auto log = Log(Line(t, "30.0", 16, "156.80000", "FM", "Marine 16") +
                       Line(t + minutes{1}, "4.5", 3, "146.52000", "FM", "Calling") +
                       Line(t + minutes{2}, "3600.0", 16, "156.80000", "FM", "Marine 16") +
                       Line(kNow - days{8}, "9.0", 3, "146.52000", "FM", "too old") +
                       "not,a,hit\n" +
                       Line(t + minutes{3}, "0.5", 16, "156.80000", "FMn", "Coast guard"));
  const HitSummary s = SummariseHitLog(log, 7, kNow);
  EXPECT_TRUE(s.found);
  // The 016 row says FMn because its latest hit did, though the two before it were FM.
  EXPECT_EQ(s.text,
            "channel   frequency  mode    hits        time  last heard           service\n"
            "016       156.80000  FMn        3     1:00:30  2026-12-16 13:03:00  Coast guard\n"
            "003       146.52000  FM         1     0:00:04  2026-12-16 13:01:00  Calling\n"
            "4 hits on 2 channels in 7 days; 1 damaged line skipped\n");
}

// The log is written in time order, so of two hits of the same second the later line is the
// later hit.
TEST_F(HitSummaryTest, AHitOfTheSameSecondIsTheOneLastHeard) {
  const DateTime t = kNow - hours{1};
  // Frequency, mode and service all differ between the two rows, so the match shows that they come
  // from the second one while hits and seconds are still added up.
  const auto log = Log(Line(t, "1.0", 5, "462.56250", "FMn", "first") + Line(t, "1.0", 5, "462.58750", "FM", "second"));
  const HitSummary s = SummariseHitLog(log, 1, kNow);
  EXPECT_NE(s.text.find("005       462.58750  FM         2     0:00:02  2026-12-16 14:00:00  second\n"),
            std::string::npos)
      << s.text;
}

TEST_F(HitSummaryTest, WhatStandsWhereTheLogShouldBeIsNamed) {
  const fs::path fifo = dir / "fifo.csv";
  // A plain open for reading would block on a FIFO without a writer.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The target is never created, so the link exists while what it leads to does not; that has to
  // read differently from a log that was never kept.
  fs::create_symlink(dir / "nowhere.csv", dir / "dangling.csv");
  struct Case {
    fs::path path;
    std::string absence;
  };
  for (const Case& c : {Case{dir / "none.csv", "no hit log at " + (dir / "none.csv").string() + " (tick Logging to keep one)"},
                        Case{fifo, "the hit log " + fifo.string() + " is a FIFO, not a regular file"},
                        Case{dir, "the hit log " + dir.string() + " is a directory, not a regular file"},
                        Case{"/dev/null", "the hit log /dev/null is a device, not a regular file"},
                        Case{dir / "dangling.csv",
                             "the hit log " + (dir / "dangling.csv").string() + " is a dangling link, not a regular file"}}) {
    SCOPED_TRACE(c.path);
    const HitSummary s = SummariseHitLog(c.path, 7, kNow);
    EXPECT_FALSE(s.found);
    EXPECT_EQ(s.absence, c.absence);
    EXPECT_EQ(s.text, "");
  }
}

// The line of column names alone is still a log, so found stays true; a single day is written in
// the singular.
TEST_F(HitSummaryTest, AnEmptyLogIsAnEmptyTable) {
  const HitSummary s = SummariseHitLog(Log(""), 1, kNow);
  EXPECT_TRUE(s.found);
  EXPECT_EQ(s.text,
            "channel   frequency  mode    hits        time  last heard           service\n"
            "0 hits on 0 channels in 1 day\n");
}

}  // namespace
}  // namespace sv::testing
