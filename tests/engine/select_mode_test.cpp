// The mode buttons.

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace sv::testing {
namespace {

struct ModeCase {
  const char* name;
  int request;
  int baseMode;
  int click;
  int signal;
  int threshold;
  // expected
  int request2;
  int baseMode2;
  std::int32_t waitFlag;
  const char* log;
  int signal2;
  int threshold2;
};

class SelectMode : public EngineTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SelectMode, PostsTheRequest) {
  const ModeCase& c = GetParam();
  UseProtocol(Protocol::Icom);
  app.Request = static_cast<std::int16_t>(c.request);
  app.BaseMode = static_cast<std::int16_t>(c.baseMode);
  app.SignalLevel = static_cast<std::uint8_t>(c.signal);
  app.SignalThreshold = static_cast<std::int16_t>(c.threshold);
  app.WaitFlag = 0;
  engine.SelectMode(c.click);
  EXPECT_EQ(app.Request, c.request2);
  EXPECT_EQ(app.BaseMode, c.baseMode2);
  EXPECT_EQ(app.WaitFlag, c.waitFlag);
  EXPECT_EQ(Logged(0), c.log);
  EXPECT_EQ(app.SignalLevel, c.signal2);
  EXPECT_EQ(app.SignalThreshold, c.threshold2);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SelectMode,
    ::testing::Values(ModeCase{"SameModeDoesNothing", 1, 1, 1, 5, 0, 1, 1, 0, "", 5, 0},
                      ModeCase{"ManualDropsTheSignal", 1, 1, 0, 5, 0, 0, 0, 1, "Entering Manual Mode", 0, 0},
                      ModeCase{"ScanFromManual", 0, 0, 1, 0, 0, 1, 1, 1, "", 0, 0},
                      ModeCase{"LoadAllKeepsTheBaseMode", 2, 2, 3, 0, 0, 3, 2, 1, "", 0, 0},
                      ModeCase{"SetAllKeepsTheBaseMode", 1, 1, 4, 0, 0, 4, 1, 1, "", 0, 0},
                      ModeCase{"ThresholdGoesFirst", 0, 0, 2, 7, 3, 2, 2, 1, "", 7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ManualDuringAHoldEndsItOnTheNextPass) {
  UseProtocol(Protocol::Icom);
  app.Request = 1;
  app.CurChannel = 4;
  Channel(4, 14600000);
  radio.signal = [](const App&) { return 9; };
  host.At(5s, [this] { engine.SelectMode(0); });
  engine.HandleSignal();
  EXPECT_LT(host.Elapsed(), 5100ms);
  EXPECT_EQ(Logged(0), "Entering Manual Mode");
  EXPECT_EQ(app.Request, 0);
}

}  // namespace
}  // namespace sv::testing
