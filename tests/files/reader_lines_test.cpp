// The line interpreters: each row is a line and what it must leave in the store.

#include <chrono>

#include "files/frequency_reader.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

using R = LineResult;

struct ChannelRow {
  const char* line;
  R result;
  std::int32_t freq;
  std::uint8_t mode;
  std::int16_t count;
  std::int32_t time;
  std::uint8_t signal;  // the channel starts with signal 7, which a clear keeps
  const char* flags;    // V valid, D delay, A att, R resume
  const char* service;
};

const ChannelRow kChannelRows[] = {
    {"012 0146.52000 FM  00003 00120 S05 TSTAMP 00000000 PL    0.0  0.0  0.0  RESUME  VALID  ANTEN  DELAY Police dispatch",
     R::Accepted, 14652000, 1, 3, 120, 5, "VDAR", "Police dispatch"},
    {"5 146.52 FM 0 0", R::Error, 14652000, 1, 0, 0, 7, "", ""},
    {"5 146.52 FM 0 0 VALID", R::Accepted, 14652000, 1, 0, 0, 7, "", ""},
    {"5 146.52 FM 0 0 VALID ", R::Accepted, 14652000, 1, 0, 0, 7, "V", ""},
    {"5 146.52 FM 0 0 DELAY", R::Accepted, 14652000, 1, 0, 0, 7, "D", ""},
    {"5 146.52 FM 0 0 delay", R::Accepted, 14652000, 1, 0, 0, 7, "", ""},
    {"5 146.52 FM 0 0 delay x", R::Accepted, 14652000, 1, 0, 0, 7, "D", "x"},
    {"5 146.52 fm 2 3 NODELAY   two  words  ", R::Accepted, 14652000, 1, 2, 3, 7, "", "two  words  "},
    {"5 -146.52 FM 0 0 ", R::Accepted, 0, 1, 0, 0, 7, "", ""},
    {"5 10000 FM 0 0 ", R::RangeError, 0, 1, 0, 0, 7, "", ""},
    {"5 146.52 9 0 0 ", R::RangeError, 14652000, 1, 0, 0, 7, "", ""},
    {"5 146.52 XYZ 0 0 ", R::Accepted, 14652000, 0, 0, 0, 7, "", ""},
    {"5 146.52 n/a 0 0 ", R::Accepted, 14652000, 0, 0, 0, 7, "", ""},
    {"5 146.52 USB -4 12.9 ", R::Accepted, 14652000, 6, 0, 12, 7, "", ""},
    {"5 146.52 FM 0 0 S99 ", R::Accepted, 14652000, 1, 0, 0, 13, "", ""},
    {"5 146.52 FM 0 0 S-3 ", R::Accepted, 14652000, 1, 0, 0, 0, "", ""},
    {"5 146.52 FM 0 0 TSTAMP 12x ", R::Error, 14652000, 1, 0, 0, 7, "", ""},
    {"5 146.52 FM 0 0 PL 1 2 3 VALID NODELAY s", R::Accepted, 14652000, 1, 0, 0, 7, "V", "s"},
    {"5 146.52 FM 0 0 NORESUME NOTVALID NOANTEN NODELAY ", R::Accepted, 14652000, 1, 0, 0, 7, "", ""},
    {"5 146.52 FM 0 0 VALID DELAY RESUME ANTEN", R::Accepted, 14652000, 1, 0, 0, 7, "VD", "RESUME ANTEN"},
    // The store holds counts to 32767 and times to 2^31-1; a save of such a channel reads back.
    {"5 146.52 FM 32767 2147483647 VALID ", R::Accepted, 14652000, 1, 32767, 2147483647, 7, "V", ""},
    {"5 146.52 FM 32768 0 VALID ", R::RangeError, 14652000, 1, 0, 0, 7, "", ""},
    {"5 146.52 FM 1 2147483648 VALID ", R::RangeError, 14652000, 1, 1, 0, 7, "", ""},
    {"5 9999.99999 AM 0 0 ", R::Accepted, 999999999, 4, 0, 0, 7, "", ""},
    {"5 146.520005 AM 0 0 ", R::Accepted, 14652000, 4, 0, 0, 7, "", ""},
    {"5 146.52", R::Error, 0, 1, 0, 0, 7, "", ""},
    // Only blanks separate fields: a field that begins with a tab does not begin with a number.
    {"5 \t146.52 FM 0 0 ", R::Accepted, 0, 1, 0, 0, 7, "", ""},
    {"5 146.52 FM \t3 0 ", R::Accepted, 14652000, 1, 0, 0, 7, "", ""},
};

class ChannelLineTest : public FilesTest, public ::testing::WithParamInterface<ChannelRow> {};

TEST_P(ChannelLineTest, LeavesTheChannelAsTheRowSays) {
  const ChannelRow& row = GetParam();
  Ch(5) = Chan(1, 3, 9, 9, 7, "VD", "old");
  Ch(12).Signal = 7;
  const int n = row.line[1] == '1' ? 12 : 5;
  EXPECT_EQ(ReadChannelLine(ctx, row.line), row.result);
  const MemoryChannel& ch = Ch(n);
  const std::string flags = row.flags;
  EXPECT_EQ(ch.Freq, row.freq);
  EXPECT_EQ(ch.Mode, row.mode);
  EXPECT_EQ(ch.Count, row.count);
  EXPECT_EQ(ch.Time, row.time);
  EXPECT_EQ(ch.Signal, row.signal);
  EXPECT_EQ(ch.Valid, ToFlag(flags.find('V') != std::string::npos));
  EXPECT_EQ(ch.Delay, ToFlag(flags.find('D') != std::string::npos));
  EXPECT_EQ(ch.Att, ToFlag(flags.find('A') != std::string::npos));
  EXPECT_EQ(ch.Resume, ToFlag(flags.find('R') != std::string::npos));
  EXPECT_EQ(ch.Service, row.service);
  EXPECT_FALSE(ch.TimeStamp.has_value());
}

INSTANTIATE_TEST_SUITE_P(Rows, ChannelLineTest, ::testing::ValuesIn(kChannelRows));

TEST_F(FilesTest, ChannelNumberLimits) {
  EXPECT_EQ(ReadChannelLine(ctx, "999 1 FM 0 0 "), R::Accepted);
  EXPECT_EQ(Ch(999).Freq, 100000);
  EXPECT_EQ(ReadChannelLine(ctx, "1000 1 FM 0 0 "), R::RangeError);
  EXPECT_EQ(ReadChannelLine(ctx, "32768 1 FM 0 0 "), R::Error);
  Ch(0).Freq = 5;
  EXPECT_EQ(ReadChannelLine(ctx, "0.9 2 FM 0 0 "), R::Accepted);
  EXPECT_EQ(Ch(0).Freq, 200000);
}

TEST_F(FilesTest, TimeStampIsSecondsAfterTheEpoch) {
  ASSERT_EQ(ReadChannelLine(ctx, "5 1 FM 0 0 TSTAMP 86400 VALID "), R::Accepted);
  ASSERT_TRUE(Ch(5).TimeStamp.has_value());
  EXPECT_EQ(*Ch(5).TimeStamp, app.EpochDate + std::chrono::days{1});
  EXPECT_EQ(Ch(5).Valid, kTrue);
  ASSERT_EQ(ReadChannelLine(ctx, "5 1 FM 0 0 TSTAMP 00000000 "), R::Accepted);
  EXPECT_FALSE(Ch(5).TimeStamp.has_value());
}

TEST_F(FilesTest, ChannelOnShowIsRedrawn) {
  display.memPanelChannel = 7;
  ReadChannelLine(ctx, "5 1 FM 0 0 ");
  EXPECT_EQ(display.Count("RefreshMemoryPanel"), 0);
  ReadChannelLine(ctx, "7 1 FM 0 0 ");
  EXPECT_EQ(display.Count("RefreshMemoryPanel"), 1);
}

struct ScanRow {
  const char* line;
  R result;
  int bank;
  std::int16_t start, stop;
  Flag valid;
  const char* service;
};

const ScanRow kScanRows[] = {
    {"@   007 010 025 SCAN Fire", R::Accepted, 7, 10, 25, kTrue, "Fire"},
    {"@ 7 10 25 SCAN Fire", R::Accepted, 7, 10, 25, kTrue, "Fire"},
    {"@7 10 25 scan Fire", R::Accepted, 7, 10, 25, kTrue, "Fire"},
    {"@ 7 10 25 SCAN", R::Accepted, 7, 10, 25, kTrue, ""},
    {"@ 7 10 25 NOSCAN two words ", R::Accepted, 7, 10, 25, kFalse, "two words "},
    {"@ 7 10 25", R::Accepted, 7, 10, 0, kFalse, ""},
    {"@ 7 10 -25 SCAN x", R::RangeError, 7, 10, 0, kFalse, ""},
    {"@ 7 10 1000 SCAN x", R::RangeError, 7, 10, 0, kFalse, ""},
    {"@ 7 10 25 -1 x", R::RangeError, 7, 10, 25, kFalse, ""},
    {"@ 100 10 25 SCAN x", R::RangeError, 7, 1, 2, kTrue, "old"},
    {"@ -1 10 25 SCAN x", R::RangeError, 7, 1, 2, kTrue, "old"},
    {"@ 7", R::Accepted, 7, 1, 2, kTrue, "old"},
    // Numbers past the 16-bit range are out of range like any other number above the limit.
    {"@ 40000 1 2 SCAN x", R::RangeError, 7, 1, 2, kTrue, "old"},
    {"@ 7 10 40000 SCAN x", R::RangeError, 7, 10, 0, kFalse, ""},
    {"@ 7 32768 25 SCAN x", R::RangeError, 7, 0, 0, kFalse, ""},
    {"@ 7 \t10 25 SCAN x", R::Accepted, 7, 0, 25, kTrue, "x"},
};

class ScanLineTest : public FilesTest, public ::testing::WithParamInterface<ScanRow> {};

TEST_P(ScanLineTest, LeavesTheBankAsTheRowSays) {
  const ScanRow& row = GetParam();
  app.Store.ScanBanks[7] = Scan(kTrue, 1, 2, "old");
  EXPECT_EQ(ReadScanBankLine(ctx, row.line), row.result);
  const ScanBank& b = app.Store.ScanBanks[static_cast<std::size_t>(row.bank)];
  EXPECT_EQ(b.Start, row.start);
  EXPECT_EQ(b.Stop, row.stop);
  EXPECT_EQ(b.Valid, row.valid);
  EXPECT_EQ(b.Service, row.service);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScanLineTest, ::testing::ValuesIn(kScanRows));

struct SearchRow {
  const char* line;
  R result;
  std::int32_t start, stop, step;
  std::uint8_t mode;
  Flag valid;
  const char* service;
};

const SearchRow kSearchRows[] = {
    {"#   003  0144.00000  0148.00000  0000.01250 FM   SEARCH 2 m band", R::Accepted, 14400000, 14800000, 1250, 1,
     kTrue, "2 m band"},
    {"#   003  0144.00000  12000  0000.01250 FM   SEARCH 2 m band", R::Accepted, 14400000, 999999999, 1250, 1, kTrue,
     "2 m band"},
    {"#3 1 2 0.5 am nosearch x", R::Accepted, 100000, 200000, 50000, 4, kFalse, "x"},
    {"#3 1 2 0.5 XYZ search", R::Accepted, 100000, 200000, 50000, 0, kTrue, ""},
    {"#3 1 2 0.5 AM", R::Accepted, 100000, 200000, 50000, 1, kFalse, ""},
    {"#3 1 2 0.5", R::Accepted, 100000, 200000, 0, 1, kFalse, ""},
    {"#3 1 -2 0.5 AM SEARCH x", R::RangeError, 100000, 0, 0, 1, kFalse, ""},
    {"#3 1 2 0.5 -1 SEARCH x", R::RangeError, 100000, 200000, 50000, 1, kFalse, ""},
    {"#3 \t1 2 0.5 AM SEARCH x", R::Accepted, 0, 200000, 50000, 4, kTrue, "x"},
};

class SearchLineTest : public FilesTest, public ::testing::WithParamInterface<SearchRow> {};

TEST_P(SearchLineTest, LeavesTheBankAsTheRowSays) {
  const SearchRow& row = GetParam();
  app.Store.SearchBanks[3] = Search(kTrue, 9, 9, 9, 5, "old");
  EXPECT_EQ(ReadSearchBankLine(ctx, row.line), row.result);
  const SearchBank& b = app.Store.SearchBanks[3];
  EXPECT_EQ(b.StartFreq, row.start);
  EXPECT_EQ(b.StopFreq, row.stop);
  EXPECT_EQ(b.Step, row.step);
  EXPECT_EQ(b.Mode, row.mode);
  EXPECT_EQ(b.Valid, row.valid);
  EXPECT_EQ(b.Service, row.service);
}

INSTANTIATE_TEST_SUITE_P(Rows, SearchLineTest, ::testing::ValuesIn(kSearchRows));

}  // namespace
}  // namespace sv::testing
