// Reading the hit log back: each field of a line, damaged lines refused, and the reader that takes
// the file in slices, waits for a line still being written and starts again on a replaced file.

#include "files/hit_log_reader.h"

#include <sys/stat.h>

#include <fstream>

#include "files_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono;

constexpr const char* kHeader = "start,duration_s,channel,frequency_mhz,mode,strongest,service\n";

TEST(HitLogLineParse, Fields) {
  const auto hit = ParseHitLogLine("2026-12-16T14:30:05+01:00,12.3,12,146.52000,FM,9,\"Air, \"\"tower\"\"\"");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->start, DateTime{local_days{year{2026} / 12 / 16}} + hours{14} + minutes{30} + seconds{5});
  EXPECT_EQ(hit->duration, 12300ms);
  EXPECT_EQ(hit->channel, 12);
  EXPECT_EQ(hit->freq, 14652000);
  EXPECT_EQ(hit->mode, 1);
  EXPECT_EQ(hit->strongest, 9);
  EXPECT_EQ(hit->service, "Air, \"tower\"");

  struct ModeCase {
    const char* text;
    int mode;
  };
  for (const ModeCase& c : {ModeCase{"n/a", 0}, {"FMn", 2}, {"AM", 4}, {"USB", 6}, {"CW", 8}, {"FSK", 9}}) {
    const auto h = ParseHitLogLine(std::string("2026-12-16T14:30:05Z,0.0,0,0.00001,") + c.text + ",0,");
    ASSERT_TRUE(h) << c.text;
    EXPECT_EQ(h->mode, c.mode) << c.text;
  }
}

TEST(HitLogLineParse, DamagedLinesAreRefused) {
  for (const char* line : {
           "",
           "2026-12-16T14:30:05+01:00,12.3,12,146.52000,FM,9",              // a field short
           "2026-12-16T14:30:05+01:00,12.3,12,146.52000,FM,9,a,b",          // a field too many
           "2026-12-16 14:30:05,12.3,12,146.52000,FM,9,",                   // no zone, no T
           "2026-02-30T14:30:05+01:00,12.3,12,146.52000,FM,9,",             // no such day
           "2026-12-16T25:30:05+01:00,12.3,12,146.52000,FM,9,",             // no such hour
           "2026-12-16T14:30:05+01:00,-1.0,12,146.52000,FM,9,",             // negative time
           "2026-12-16T14:30:05+01:00,1.25,12,146.52000,FM,9,",             // not tenths
           "2026-12-16T14:30:05+01:00,12.3,1000,146.52000,FM,9,",           // no such channel
           "2026-12-16T14:30:05+01:00,12.3,12,146.5x,FM,9,",                // not a frequency
           "2026-12-16T14:30:05+01:00,12.3,12,146.52000,XYZ,9,",            // no such mode
           "2026-12-16T14:30:05+01:00,12.3,12,146.52000,FM,S9,",            // not a level
           "2026-12-16T14:30:05+01:00,12.3,12,146.52000,FM,9,\"unclosed",   // unbalanced quote
           "2026-12-16T14:30:\x01\x02+01:00,12.3,12,146.52000,FM,9,",       // binary junk
       })
    EXPECT_FALSE(ParseHitLogLine(line)) << line;
}

class HitLogReaderTest : public FilesTest {
 protected:
  static std::string Line(int minute, int channel) {
    return fmt::format("2026-12-16T14:{:02}:00+01:00,3.0,{},146.52000,FM,9,Calling\n", minute, channel);
  }
  void Append(const std::string& text) { std::ofstream(dir / "hits.csv", std::ios::binary | std::ios::app) << text; }
};

TEST_F(HitLogReaderTest, ReadsInSlicesSkipsDamagedLinesAndFollowsAppends) {
  HitLogReader reader(dir / "hits.csv");
  EXPECT_TRUE(reader.Read(1000).hits.empty()) << "no file yet";

  std::string text = kHeader;
  for (int m = 0; m < 10; ++m) text += m == 4 ? "garbage,line\n" : Line(m, m);
  Append(text);
  std::vector<int> channels;
  int slices = 0;
  for (bool more = true; more; ++slices) {
    auto slice = reader.Read(3 * Line(0, 0).size());
    for (const auto& h : slice.hits) channels.push_back(h.channel);
    more = slice.more;
  }
  EXPECT_GT(slices, 3);
  EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9}));
  EXPECT_EQ(reader.Damaged(), 1u);

  // Half a line: it waits until its line end is there.
  const std::string next = Line(30, 42);
  Append(next.substr(0, 20));
  EXPECT_TRUE(reader.Read(1 << 20).hits.empty());
  Append(next.substr(20));
  const auto slice = reader.Read(1 << 20);
  ASSERT_EQ(slice.hits.size(), 1u);
  EXPECT_EQ(slice.hits[0].channel, 42);

  // The log replaced by a shorter one: read again from its start.
  std::filesystem::remove(dir / "hits.csv");
  Append(std::string(kHeader) + Line(1, 7));
  const auto again = reader.Read(1 << 20);
  EXPECT_TRUE(again.restarted);
  ASSERT_EQ(again.hits.size(), 1u);
  EXPECT_EQ(again.hits[0].channel, 7);
  EXPECT_EQ(reader.Damaged(), 0u);
}

}  // namespace
}  // namespace sv::testing

namespace sv::testing {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// Each field at the edge of what the log writes: just inside is a hit, just outside is damage.
TEST(HitLogLineParse, FieldsAtTheirBounds) {
  struct Case {
    const char* duration;
    const char* channel;
    const char* mhz;
    const char* strongest;
    bool accepted;
  };
  for (const Case& c : {
           Case{"0.0", "0", "9999.99999", "255", true},
           Case{"100000000.9", "999", "0.00001", "0", true},
           Case{"0.0", "0", "10000.00000", "9", false},       // above the highest frequency
           Case{"0.0", "0", "99999999999.0", "9", false},     // saturates the conversion
           Case{"0.0", "0", "146.52", "256", false},          // above the meter's scale
           Case{"-0.5", "0", "146.52", "9", false},           // a negative time
           Case{"0.-5", "0", "146.52", "9", false},
           Case{"+1.0", "0", "146.52", "9", false},
           Case{"1.0", "-0", "146.52", "9", false},
           Case{"1.0", "0", "146.52", "-0", false},
           Case{"100000001.0", "0", "146.52", "9", false},
       }) {
    const std::string line = fmt::format("2026-12-16T14:30:05Z,{},{},{},FM,{},x", c.duration, c.channel, c.mhz,
                                         c.strongest);
    EXPECT_EQ(ParseHitLogLine(line).has_value(), c.accepted) << line;
  }
}

class HitLogFollowTest : public FilesTest {
 protected:
  static std::string Line(int minute, int channel, const char* end = "\n") {
    return fmt::format("2026-12-16T14:{:02}:00+01:00,3.0,{},146.52000,FM,9,Calling{}", minute, channel, end);
  }
  fs::path Log() const { return dir / "hits.csv"; }
  // Replaces the log as a rotation or a restore does: a new file renamed over the name.
  void ReplaceLog(const std::string& text) {
    const fs::path fresh = dir / "fresh.csv";
    std::ofstream(fresh, std::ios::binary) << text;
    fs::rename(fresh, Log());
  }
  std::vector<int> ReadAll(HitLogReader& reader, std::size_t sliceBytes = 1 << 20) {
    std::vector<int> channels;
    for (bool more = true; more;) {
      auto slice = reader.Read(sliceBytes);
      for (const auto& h : slice.hits) channels.push_back(h.channel);
      more = slice.more;
    }
    return channels;
  }
};

TEST_F(HitLogFollowTest, AReplacedLogIsReadFromItsStartWhateverItsSize) {
  struct Case {
    const char* name;
    std::string replacement;
    std::vector<int> channels;
  };
  const std::string first = std::string(kHeader) + Line(1, 11) + Line(2, 12);
  for (const Case& c : {Case{"same size", std::string(kHeader) + Line(1, 21) + Line(2, 22), {21, 22}},
                        Case{"larger", std::string(kHeader) + Line(1, 31) + Line(2, 32) + Line(3, 33), {31, 32, 33}},
                        Case{"shorter", std::string(kHeader) + Line(1, 41), {41}}}) {
    SCOPED_TRACE(c.name);
    ReplaceLog(first);
    HitLogReader reader(Log());
    EXPECT_EQ(ReadAll(reader), (std::vector<int>{11, 12}));
    ReplaceLog(c.replacement);
    const auto slice = reader.Read(1 << 20);
    EXPECT_TRUE(slice.restarted);
    std::vector<int> channels;
    for (const auto& h : slice.hits) channels.push_back(h.channel);
    EXPECT_EQ(channels, c.channels);
  }
}

TEST_F(HitLogFollowTest, EveryLineEndEndsALine) {
  ReplaceLog(std::string("start,duration_s,channel,frequency_mhz,mode,strongest,service\r") + Line(1, 1, "\r") +
             Line(2, 2, "\r\n") + Line(3, 3, "\n") + Line(4, 4, "\r"));
  HitLogReader reader(Log());
  // Slices of every size put a CR LF across a slice's end somewhere.
  for (std::size_t slice : {std::size_t{1}, std::size_t{7}, Line(0, 0).size(), std::size_t{1} << 20}) {
    SCOPED_TRACE(slice);
    HitLogReader fresh(Log());
    EXPECT_EQ(ReadAll(fresh, slice), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(fresh.Damaged(), 0u);
  }
}

TEST_F(HitLogFollowTest, AHugeLineIsOneDamagedLine) {
  std::string text = std::string(kHeader) + Line(1, 1);
  text += std::string(3 << 20, 'x') + "\n";
  text += Line(2, 2);
  ReplaceLog(text);
  for (std::size_t slice : {std::size_t{4096}, std::size_t{1} << 20, std::size_t{8} << 20}) {
    SCOPED_TRACE(slice);
    HitLogReader reader(Log());
    EXPECT_EQ(ReadAll(reader, slice), (std::vector<int>{1, 2}));
    EXPECT_EQ(reader.Damaged(), 1u);
  }
}

TEST_F(HitLogFollowTest, AFifoInThePlaceOfTheLogIsNotRead) {
  ASSERT_EQ(::mkfifo(Log().c_str(), 0600), 0);
  HitLogReader reader(Log());
  const auto slice = reader.Read(1 << 20);  // a FIFO without a writer would hold a plain open
  EXPECT_TRUE(slice.hits.empty());
  EXPECT_FALSE(slice.more);
}

}  // namespace
}  // namespace sv::testing
