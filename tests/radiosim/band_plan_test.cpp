#include "radiosim/band_plan.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace sv::radiosim {
namespace {

using test::Ms;

TEST(RadiosimParseMhz, RoundsToTenHertzHalfToEven) {
  EXPECT_EQ(ParseMhz("145"), 14'500'000);
  EXPECT_EQ(ParseMhz("145."), 14'500'000);
  EXPECT_EQ(ParseMhz("145.6789"), 14'567'890);
  EXPECT_EQ(ParseMhz(".5"), 50'000);
  EXPECT_EQ(ParseMhz("145.000005"), 14'500'000);   // half: stays on the even 0
  EXPECT_EQ(ParseMhz("145.000015"), 14'500'002);   // half: up to the even 2
  EXPECT_EQ(ParseMhz("145.0000051"), 14'500'001);  // more than half
  EXPECT_EQ(ParseMhz("145.000004999"), 14'500'000);
  EXPECT_EQ(ParseMhz("9999.99999"), 999'999'999);
  EXPECT_EQ(ParseMhz("9999.999995"), std::nullopt);  // rounds past the largest frequency
  EXPECT_EQ(ParseMhz("10000"), std::nullopt);
  EXPECT_EQ(ParseMhz(""), std::nullopt);
  EXPECT_EQ(ParseMhz("."), std::nullopt);
  EXPECT_EQ(ParseMhz("1.2.3"), std::nullopt);
  EXPECT_EQ(ParseMhz("-1"), std::nullopt);
  EXPECT_EQ(ParseMhz("14x"), std::nullopt);
  EXPECT_EQ(FormatMhz(14'567'890), "145.67890");
  EXPECT_EQ(FormatMhz(50'000), "0.50000");
}

TEST(RadiosimParseSignal, AcceptsLevelAndOptionalCycle) {
  std::string error;
  auto signal = ParseSignal("146.52:9", error);
  ASSERT_TRUE(signal) << error;
  EXPECT_EQ(signal->freq, 14'652'000);
  EXPECT_EQ(signal->level, 9);
  EXPECT_FALSE(signal->cycle);

  signal = ParseSignal("162.55:12:300:700", error);
  ASSERT_TRUE(signal) << error;
  EXPECT_EQ(signal->level, 12);
  ASSERT_TRUE(signal->cycle);
  EXPECT_EQ(signal->cycle->on, std::chrono::milliseconds(300));
  EXPECT_EQ(signal->cycle->off, std::chrono::milliseconds(700));
}

TEST(RadiosimParseSignal, RefusesBadArguments) {
  for (const char* bad : {"146.52", "146.52:13", "146.52:x", "146.52:5:300", "0:5", "abc:5",
                          "146.52:5:300:-1", "146.52:5:1:2:3"}) {
    std::string error;
    EXPECT_FALSE(ParseSignal(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(RadiosimBandPlan, SquelchOpensOnlyOnASignalThatIsOn) {
  BandPlan band;
  band.Add(Signal{14'652'000, 4, std::nullopt});
  band.Add(Signal{14'652'000, 7, Signal::Cycle{std::chrono::milliseconds(10), std::chrono::milliseconds(10)}});
  band.Add(Signal{16'255'000, 2, Signal::Cycle{std::chrono::milliseconds(0), std::chrono::milliseconds(10)}});
  band.Add(Signal{16'255'001, 2, Signal::Cycle{std::chrono::milliseconds(10), std::chrono::milliseconds(0)}});

  EXPECT_EQ(band.LevelAt(14'652'000, Ms(5)), 7);   // the stronger of the two that are on
  EXPECT_EQ(band.LevelAt(14'652'000, Ms(15)), 4);  // the cycled one is off
  EXPECT_EQ(band.LevelAt(14'652'000, Ms(20)), 7);
  EXPECT_FALSE(band.SquelchOpen(14'652'001, Ms(5)));
  EXPECT_FALSE(band.SquelchOpen(16'255'000, Ms(5)));  // never on
  EXPECT_TRUE(band.SquelchOpen(16'255'001, Ms(12345)));  // never off
  EXPECT_FALSE(band.SquelchOpen(0, Ms(0)));
}

}  // namespace
}  // namespace sv::radiosim
