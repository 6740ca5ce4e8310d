// The mode buttons.

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace sv::testing {
namespace {

struct ModeCase {
  const char* name;
  RequestCode request;
  RequestCode baseMode;
  RequestCode click;
  int signal;
  int threshold;
  // expected
  RequestCode request2;
  RequestCode baseMode2;
  std::int32_t waitFlag;
  const char* log;
  int signal2;
  int threshold2;
};

class SelectMode : public EngineTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SelectMode, PostsTheRequest) {
  const ModeCase& c = GetParam();
  UseProtocol(Protocol::Icom);
  app.Queue.Request = c.request;
  app.Queue.BaseMode = c.baseMode;
  app.SignalLevel = static_cast<std::uint8_t>(c.signal);
  app.SignalThreshold = static_cast<std::int16_t>(c.threshold);
  app.Queue.WaitFlag = 0;
  engine.SelectMode(c.click);
  EXPECT_EQ(app.Queue.Request, c.request2);
  EXPECT_EQ(app.Queue.BaseMode, c.baseMode2);
  EXPECT_EQ(app.Queue.WaitFlag, c.waitFlag);
  EXPECT_EQ(Logged(0), c.log);
  EXPECT_EQ(app.SignalLevel, c.signal2);
  EXPECT_EQ(app.SignalThreshold, c.threshold2);
}

using enum RequestCode;

INSTANTIATE_TEST_SUITE_P(
    Clicks, SelectMode,
    ::testing::Values(ModeCase{"SameModeDoesNothing", Scan, Scan, Scan, 5, 0, Scan, Scan, 0, "", 5, 0},
                      ModeCase{"ManualDropsTheSignal", Scan, Scan, Manual, 5, 0, Manual, Manual, 1, "Entering Manual Mode", 0, 0},
                      ModeCase{"ScanFromManual", Manual, Manual, Scan, 0, 0, Scan, Scan, 1, "", 0, 0},
                      ModeCase{"LoadAllKeepsTheBaseMode", Search, Search, LoadAll, 0, 0, LoadAll, Search, 1, "", 0, 0},
                      ModeCase{"SetAllKeepsTheBaseMode", Scan, Scan, SetAll, 0, 0, SetAll, Scan, 1, "", 0, 0},
                      ModeCase{"ThresholdGoesFirst", Manual, Manual, Search, 7, 3, Search, Search, 1, "", 7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ManualDuringAHoldEndsItOnTheNextPass) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Cur.Channel = 4;
  Channel(4, 14600000);
  radio.signal = [](const App&) { return 9; };
  host.At(5s, [this] { engine.SelectMode(RequestCode::Manual); });
  engine.HandleSignal();
  EXPECT_LT(host.Elapsed(), 5100ms);
  EXPECT_EQ(Logged(0), "Entering Manual Mode");
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

}  // namespace
}  // namespace sv::testing
