#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/frequency.h"

namespace sv {
namespace {

constexpr std::int32_t kStepsMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kStepsMin = std::numeric_limits<std::int32_t>::min();

// Whole hertz as the radios report them, and the step each becomes: the nearest one, an exact
// half to the even one on both sides of zero, the ends of a step count where hertz run past it.
TEST(FrequencyTest, HertzGoToTheNearestStepAHalfToTheEvenOne) {
  struct Case {
    std::int64_t hertz;
    std::int32_t steps;
  };
  for (const Case c : {Case{0, 0},
                       Case{4, 0},
                       Case{5, 0},
                       Case{6, 1},
                       Case{15, 2},
                       Case{25, 2},
                       Case{146520000, 14652000},
                       Case{146520004, 14652000},
                       Case{146520005, 14652000},
                       Case{146520006, 14652001},
                       Case{146520015, 14652002},
                       Case{146520019, 14652002},
                       Case{9999999990, kFreqMax},
                       Case{-5, 0},
                       Case{-15, -2},
                       Case{-16, -2},
                       Case{-14, -1},
                       Case{std::int64_t{kStepsMax} * 10 + 4, kStepsMax},
                       Case{std::int64_t{kStepsMax} * 10 + 5, kStepsMax},
                       Case{std::numeric_limits<std::int64_t>::max(), kStepsMax},
                       Case{std::numeric_limits<std::int64_t>::min(), kStepsMin}}) {
    EXPECT_EQ(Frequency::FromHertz(c.hertz).Steps(), c.steps) << c.hertz;
    // Hamlib's doubles take the same rule wherever a double holds the hertz exactly.
    if (c.hertz > -(std::int64_t{1} << 53) && c.hertz < (std::int64_t{1} << 53)) {
      EXPECT_EQ(Frequency::FromHertz(static_cast<double>(c.hertz)).Steps(), c.steps) << c.hertz;
    }
  }
}

TEST(FrequencyTest, FractionsOfAHertzAndDoublesBeyondTheRange) {
  struct Case {
    double hertz;
    std::int32_t steps;
  };
  for (const Case c : {Case{5.000001, 1}, Case{4.999999, 0}, Case{25.5, 3}, Case{-25.5, -3}, Case{1e300, kStepsMax},
                       Case{-1e300, kStepsMin}, Case{std::numeric_limits<double>::infinity(), kStepsMax},
                       Case{std::numeric_limits<double>::quiet_NaN(), 0}})
    EXPECT_EQ(Frequency::FromHertz(c.hertz).Steps(), c.steps) << c.hertz;
}

TEST(FrequencyTest, StepsBackToHertzAndMegahertz) {
  const Frequency f(14652000);
  EXPECT_EQ(f.Hertz(), 146520000);
  EXPECT_EQ(Frequency(kFreqMax).Hertz(), 9999999990);
  EXPECT_DOUBLE_EQ(f.Mhz(), 146.52);
  EXPECT_DOUBLE_EQ(Frequency(123456789).Ghz(), 1.23456789);
  EXPECT_EQ(Frequency::FromMhz(146.520005).Steps(), 14652000);
  EXPECT_EQ(Frequency::FromMhzText("0146.520015").Steps(), 14652002);
  EXPECT_LT(Frequency(1), Frequency(2));
  EXPECT_EQ(Frequency(), Frequency(0));
}

TEST(FrequencyTest, TextForms) {
  struct Case {
    std::int32_t steps;
    const char* mhz;
    const char* shortMhz;
    const char* hertzMhz;
  };
  for (const Case c : {Case{14652000, "0146.52000", "146.52", "146.520000"}, Case{0, "0000.00000", "0", "0.000000"},
                       Case{1, "0000.00001", "0.00001", "0.000010"}, Case{100000, "0001.00000", "1", "1.000000"},
                       Case{kFreqMax, "9999.99999", "9999.99999", "9999.999990"},
                       Case{-14652000, "-0146.52000", "-146.52", "-146.520000"}}) {
    const Frequency f(c.steps);
    EXPECT_EQ(f.MhzText(), c.mhz) << c.steps;
    EXPECT_EQ(f.ShortMhzText(), c.shortMhz) << c.steps;
    EXPECT_EQ(f.HertzMhzText(), c.hertzMhz) << c.steps;
  }
}

// The digit runs of the radios' commands never shift: a frequency outside what the program tunes
// is held to its range before it becomes digits.
TEST(FrequencyTest, HertzDigitsKeepTheirWidth) {
  struct Case {
    std::int32_t steps;
    int width;
    const char* digits;
  };
  for (const Case c : {Case{14652000, 11, "00146520000"}, Case{14652000, 10, "0146520000"}, Case{0, 10, "0000000000"},
                       Case{kFreqMax, 10, "9999999990"}, Case{kFreqMax, 11, "09999999990"}, Case{-1, 10, "0000000000"},
                       Case{kStepsMax, 10, "9999999990"}})
    EXPECT_EQ(Frequency(c.steps).HertzDigits(c.width), c.digits) << c.steps << " " << c.width;
}

}  // namespace
}  // namespace sv
