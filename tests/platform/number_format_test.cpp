#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace sv {
namespace {

constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr auto kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr auto kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kDoubleMax = std::numeric_limits<double>::max();

struct RoundCase {
  double value;
  std::int64_t expected;
};

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const RoundCase cases[] = {
      {0.5, 0},      {1.5, 2},     {2.5, 2},     {3.5, 4},       {-0.5, 0},
      {-1.5, -2},    {-2.5, -2},   {1300.5, 1300}, {1301.5, 1302}, {0.0, 0},
      {-0.0, 0},     {2.4, 2},     {2.6, 3},     {-2.4, -2},     {-2.6, -3},
      {0.49999999999999994, 0},  // the largest double below a half
      {4503599627370497.0, 4503599627370497},  // 2^52 + 1: no fraction left to round
      {1e300, kInt64Max},        {-1e300, kInt64Min},
      {9223372036854775808.0, kInt64Max},  // 2^63
      {-9223372036854775808.0, kInt64Min},
  };
  for (const RoundCase& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(RoundHalfEven, NotANumberIsZero) {
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), kInt64Max);
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()), kInt64Min);
}

struct LeadingCase {
  const char* text;
  double value;
  std::size_t length;
};

TEST(LeadingNumber, ReadsTheLongestNumberAtTheStart) {
  const LeadingCase cases[] = {
      {"  12abc", 12, 4},
      {"1300.5", 1300.5, 6},
      {"Radio3", 0, 0},
      {"GLOBALS", 0, 0},
      {"-5", -5, 2},
      {"+3", 3, 2},
      {"", 0, 0},
      {"   ", 0, 0},
      {" .5", 0.5, 3},
      {"\t\t7 MHz", 7, 3},
      {"5.", 5, 2},
      {"5.x", 5, 2},
      {".", 0, 0},
      {"-", 0, 0},
      {"-.", 0, 0},
      {"+x", 0, 0},
      {"-.25", -0.25, 4},
      {"007", 7, 3},
      {"130000000", 130000000, 9},
      {"1 2", 1, 1},
      {"1,5", 1, 1},
      {"1.2.3", 1.2, 3},
      {"0x10", 0, 1},
      {"- 5", 0, 0},
      {"\n5", 0, 0},
      {"1e3", 1000, 3},
      {"1E+2x", 100, 4},
      {"2.5e-1", 0.25, 6},
      {".5e1", 5, 4},
      {"12e", 12, 2},
      {"12e+", 12, 2},
      {"12E-x", 12, 2},
      {"1e999", kDoubleMax, 5},
      {"-1e999", -kDoubleMax, 6},
      {"1e99999999999999999999", kDoubleMax, 22},
      {"1e-999", 0, 6},
      {"0e999999", 0, 8},
      {"146.520005", 146.520005, 10},
  };
  for (const LeadingCase& c : cases) {
    EXPECT_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(LeadingNumberLength(c.text), c.length) << '"' << c.text << '"';
  }
}

TEST(LeadingNumber, LongDigitStringsAreCorrectlyRounded) {
  // 0.1 written with many digits must still give the double nearest to it.
  EXPECT_EQ(LeadingNumber("0.1000000000000000000000000000000000000001"), 0.1);
  EXPECT_EQ(LeadingNumber(std::string(400, '9') + "e-400"), 1.0);
}

struct FormatCase {
  double value;
  const char* pattern;
  const char* expected;
};

TEST(FormatNumber, PatternsOfTheProgram) {
  const FormatCase cases[] = {
      // Frequencies in megahertz.
      {146.52, "0000.00000", "0146.52000"},
      {0, "0000.00000", "0000.00000"},
      {9999.99999, "0000.00000", "9999.99999"},
      {0.0125, "0000.00000", "0000.01250"},
      {12345.5, "0000.00000", "12345.50000"},
      {146.52, " 0000.00000mhz ", " 0146.52000mhz "},
      {144, " 0000.00000 ", " 0144.00000 "},
      // Counts, banks, channels and levels.
      {12, "000", "012"},
      {0, "000", "000"},
      {1000, "000", "1000"},
      {5, "00", "05"},
      {123, "00", "123"},
      {7, "0000", "0007"},
      {12345, "00000", "12345"},
      {3, "0", "3"},
      // Spectrum labels.
      {10, "0.0##ghz", "10.0ghz"},
      {1.5, "0.0##ghz", "1.5ghz"},
      {1.25, "0.0##ghz", "1.25ghz"},
      {1.2345678, "0.0##ghz", "1.235ghz"},
      {1.0001, "0.0##ghz", "1.0ghz"},
      {9.99999999, "0.0##ghz", "10.0ghz"},
      {145.5, "##0.0mhz", "145.5mhz"},
      {0.5, "##0.0mhz", "0.5mhz"},
      {1.00001, "##0.0mhz", "1.0mhz"},
      {999.99999, "##0.0mhz", "1000.0mhz"},
      {0, "##0khz", "0khz"},
      {500, "##0khz", "500khz"},
      {99999, "##0khz", "99999khz"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
  }
}

TEST(FormatNumber, HalvesRoundAwayFromZeroOnTheDecimalValue) {
  const FormatCase cases[] = {
      {2.5, "0", "3"},
      {3.5, "0", "4"},
      {-2.5, "0", "-3"},
      {0.125, "0.00", "0.13"},  // the double is a hair below 0.125
      {1.005, "0.00", "1.01"},  // and this one a hair below 1.005
      {2.675, "0.00", "2.68"},
      {1.2345, "0.0##", "1.235"},
      {1.2344999, "0.0##", "1.234"},
      {9.995, "0.00", "10.00"},
      {99.95, "##0.0mhz", "100.0mhz"},
      {0.4, "0", "0"},
      {0.0005, "0.000", "0.001"},
      {0.00049, "0.000", "0.000"},
      {0.00000001, "0.00", "0.00"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
  }
}

TEST(FormatNumber, SignsPlaceholdersAndLiterals) {
  const FormatCase cases[] = {
      {-5, "000", "-005"},
      {-146.52, " 0000.00000mhz ", " -0146.52000mhz "},
      {-0.001, "0.00", "0.00"},  // rounds to zero: no sign
      {-0.0, "0", "0"},
      {0, "#", ""},
      {7, "#", "7"},
      {0.5, "#.##", ".5"},
      {5, "#.##", "5."},
      {0.75, ".00", ".75"},
      {1.75, ".00", "1.75"},
      {5, "\\0 0", "0 5"},
      {5, "\"#0\" 0", "#0 5"},
      {5, "abc", "abc"},
      {5, "v0.0.", "v5.0."},
      {1e20, "0", "100000000000000000000"},
      {123456789, "0.0##", "123456789.0"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
  }
}

TEST(FormatNumber, NonFiniteValuesAreShownAsSuch) {
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), " 000mhz"), " infmhz");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "000"), "nan");
}

struct FreqTextCase {
  std::int32_t freq;
  const char* text;
};

TEST(FreqToMhzText, FourIntegerDigitsAndFiveDecimals) {
  const FreqTextCase cases[] = {
      {14652000, "0146.52000"}, {0, "0000.00000"},         {1, "0000.00001"},
      {1250, "0000.01250"},     {999999999, "9999.99999"}, {100000, "0001.00000"},
      {-100000, "-0001.00000"}, {-1, "-0000.00001"},       {kInt32Max, "21474.83647"},
      {kInt32Min, "-21474.83648"},
  };
  for (const FreqTextCase& c : cases) EXPECT_EQ(FreqToMhzText(c.freq), c.text) << c.freq;
}

struct MhzCase {
  double mhz;
  std::int32_t freq;
};

TEST(MhzToFreq, NearestTenHertzWithHalvesToEven) {
  const MhzCase cases[] = {
      {146.52, 14652000},
      {0, 0},
      {9999.99999, 999999999},
      {0.0125, 1250},
      {146.520005, 14652000},   // half: 0 is even
      {146.520015, 14652002},   // half: 2 is even
      {146.520025, 14652002},
      {146.5200051, 14652001},  // just above the half
      {146.5200049, 14652000},
      {0.1 + 0.2, 30000},       // 0.30000000000000004
      {-0.000005, 0},
      {-0.000015, -2},
      {-146.52, -14652000},
      {21474.83647, kInt32Max},
      {21474.83648, kInt32Max},
      {1e10, kInt32Max},
      {-1e10, kInt32Min},
      {1e300, kInt32Max},
  };
  for (const MhzCase& c : cases) EXPECT_EQ(MhzToFreq(c.mhz), c.freq) << c.mhz;
}

TEST(MhzToFreq, NonFiniteValues) {
  EXPECT_EQ(MhzToFreq(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(MhzToFreq(std::numeric_limits<double>::infinity()), kInt32Max);
  EXPECT_EQ(MhzToFreq(-std::numeric_limits<double>::infinity()), kInt32Min);
}

struct MhzTextCase {
  const char* text;
  std::int32_t freq;
};

TEST(MhzTextToFreq, ReadsDecimalTextExactly) {
  const MhzTextCase cases[] = {
      {"146.52", 14652000},
      {"0146.52000", 14652000},
      {"0146.520005", 14652000},
      {"0146.520015", 14652002},
      {"146.5200050000000000000001", 14652001},
      {"146.5200049999999999999999", 14652000},
      {"  146.52MHz", 14652000},
      {"1.4652e2", 14652000},
      {"9999.99999", 999999999},
      {".0125", 1250},
      {"-1", -100000},
      {"abc", 0},
      {"", 0},
      {"21474.83647", kInt32Max},
      {"21474.83648", kInt32Max},
      {"-21474.83648", kInt32Min},
      {"-21474.83649", kInt32Min},
      {"99999999999999999999", kInt32Max},
      {"1e400", kInt32Max},
      {"1e-400", 0},
      {"0.000005", 0},
      {"0.000015", 2},
  };
  for (const MhzTextCase& c : cases) EXPECT_EQ(MhzTextToFreq(c.text), c.freq) << c.text;
}

// Every frequency shown and read back through the double paths must come back unchanged, and its
// pattern form must match the exact integer form.
TEST(FrequencyConversions, AgreeOverTheWholeRange) {
  for (std::int32_t freq = 0; freq <= 999999999; freq += 99991) {
    const double mhz = freq / 100000.0;
    ASSERT_EQ(MhzToFreq(mhz), freq);
    ASSERT_EQ(FormatNumber(mhz, "0000.00000"), FreqToMhzText(freq)) << freq;
    ASSERT_EQ(MhzTextToFreq(FreqToMhzText(freq)), freq);
  }
  for (std::int32_t freq : {999999999, 99999999, 14652001, 1, 99999}) {
    EXPECT_EQ(MhzToFreq(freq / 100000.0), freq);
    EXPECT_EQ(FormatNumber(freq / 100000.0, "0000.00000"), FreqToMhzText(freq));
  }
}

}  // namespace
}  // namespace sv
