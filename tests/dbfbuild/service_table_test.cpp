// The build tool's reading of the service table and the file it writes.

#include <gtest/gtest.h>

#include "dbfbuild/service_table.h"

namespace dbfbuild {
namespace {

TEST(ParseServiceTable, CommentsBlankLinesAndRows) {
  const ParseResult r = ParseServiceTable("# heading\r\n\n156.800,Marine ch 16\r\n  27.065 , CB ch 9, emergency \n446.00625,PMR446 ch 1");
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[0].frequency, "156.800");
  EXPECT_EQ(r.rows[0].description, "Marine ch 16");
  EXPECT_EQ(r.rows[1].frequency, "27.065");
  EXPECT_EQ(r.rows[1].description, "CB ch 9, emergency") << "the first comma separates";
  EXPECT_EQ(r.rows[2].frequency, "446.00625");
}

TEST(ParseServiceTable, RefusedLinesAreNamedByNumber) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"156.8 Marine", "no comma"},
      {"abc,Letters", "is not a number of MHz"},
      {"-5,Negative", "is not a number of MHz"},
      {"0,Zero", "is not a number of MHz"},
      {"146.520001,Finer than 10 Hz", "is not a number of MHz"},
      {"10000,Too high", "is not a number of MHz"},
      {"1e3,Exponent", "is not a number of MHz"},
      {"146.52,", "1 to 40 characters"},
      {"146.52,This description is longer than forty characters", "1 to 40 characters"},
      {"146.52,Caf\xe9", "plain ASCII"},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseServiceTable(std::string("# first\n") + c.line + "\n");
    ASSERT_EQ(r.errors.size(), 1u) << c.line;
    EXPECT_EQ(r.errors[0].rfind("2: ", 0), 0u) << r.errors[0];
    EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
    EXPECT_TRUE(r.rows.empty());
  }
}

TEST(ParseServiceTable, AFrequencyGivenTwiceIsRefusedHoweverItIsWritten) {
  const ParseResult r = ParseServiceTable("156.8,First\n156.80000,Second\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], "2: frequency 156.80000 is listed before");
  EXPECT_EQ(r.rows.size(), 1u);
}

TEST(DbfBytes, HeaderDescriptorsAndFixedWidthRecords) {
  const std::string b = DbfBytes({{"156.8", "Marine"}, {"1294.5", "Amateur"}}, 2026, 12, 16);
  const std::size_t header = 32 + 2 * 32 + 1, record = 1 + kFrequencyWidth + kDescriptionWidth;
  ASSERT_EQ(b.size(), header + 2 * record + 1);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b.substr(1, 3), std::string("\x7e\x0c\x10", 3));
  EXPECT_EQ(b.substr(4, 4), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(static_cast<unsigned char>(b[8]) | static_cast<unsigned char>(b[9]) << 8, static_cast<int>(header));
  EXPECT_EQ(static_cast<unsigned char>(b[10]) | static_cast<unsigned char>(b[11]) << 8, static_cast<int>(record));
  EXPECT_EQ(b.substr(32, 11), std::string("FREQUENCY\0\0", 11));
  EXPECT_EQ(b[32 + 16], static_cast<char>(kFrequencyWidth));
  EXPECT_EQ(b.substr(64, 11), std::string("DESCRIPT\0\0\0", 11));
  EXPECT_EQ(b[64 + 16], static_cast<char>(kDescriptionWidth));
  EXPECT_EQ(b[96], '\r');
  EXPECT_EQ(b.substr(header, 1 + kFrequencyWidth), "  156.80000");
  EXPECT_EQ(b.substr(header + 1 + kFrequencyWidth, kDescriptionWidth), "Marine" + std::string(34, ' '));
  EXPECT_EQ(b.substr(header + record, 1 + kFrequencyWidth), " 1294.50000");
  EXPECT_EQ(b.back(), '\x1a');
}

}  // namespace
}  // namespace dbfbuild
