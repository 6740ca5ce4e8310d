// Priority visits during Scan.

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace sv::testing {
namespace {

class Priority : public EngineTest {
 protected:
  Priority() {
    app.Options.PriorityOn = kTrue;
    app.Options.PriorityChannel = 50;
    ScanChannel(50);
    ScanChannel(3);
    app.Cur.Channel = 3;
    app.Cur.Freq = FreqOf(3);
    app.Cur.Mode = 1;
  }
};

struct RequestCase {
  RequestCode request;
  int visits;
};

class PriorityTimeZero : public Priority, public ::testing::WithParamInterface<RequestCase> {};

// With an interval of 0 a visit follows every pass of HandleSignal, but only in Scan.
TEST_P(PriorityTimeZero, VisitsAfterEveryPass) {
  app.Queue.Request = GetParam().request;
  app.Options.PriorityTime = 0;
  engine.PriorityCountdown = 0;
  radio.signal = [](const App&) { return 0; };

  engine.HandleSignal();

  const int visits = GetParam().visits;
  EXPECT_EQ(display.Count("PriorityOn"), visits);
  EXPECT_EQ(display.Count("PriorityOff"), visits);
  EXPECT_EQ(radio.ReadsOn(3), 2);
  EXPECT_EQ(radio.ReadsOn(50), 2 * visits) << "each visit listens once through";
  std::vector<int> tuned;
  for (int v = 0; v < visits; ++v) tuned.insert(tuned.end(), {50, 3});
  EXPECT_EQ(TunedChannels(), tuned) << "to the priority channel and back";
  EXPECT_EQ(app.Cur.Channel, 3);
  EXPECT_EQ(app.PriorityActive, kFalse);
}

INSTANTIATE_TEST_SUITE_P(Modes, PriorityTimeZero,
                         ::testing::Values(RequestCase{RequestCode::Scan, 2}, RequestCase{RequestCode::Manual, 0},
                                           RequestCase{RequestCode::Search, 0}));

TEST_F(Priority, ComesEveryPriorityTimeTicksDuringScan) {
  ScanChannel(4);
  app.Options.PriorityTime = 10;
  radio.signal = [](const App&) { return 0; };
  app.Queue.Request = RequestCode::Scan;
  host.At(35s, [this] { app.Queue.Request = static_cast<RequestCode>(99); });
  engine.RunScan();
  EXPECT_EQ(display.Count("PriorityOn"), 3);
}

struct HoldCase {
  const char* name;
  Protocol protocol;
  int readsPerVisit;
};

class PriorityDuringHold : public Priority, public ::testing::WithParamInterface<HoldCase> {};

// On a real radio the visit's "off" makes the nested listening leave after one Check and one
// Dwell pass without a read in Dwell; with LOCAL the nested listening runs normally. Either way
// the held channel is tuned again with its signal and the hold goes on.
TEST_P(PriorityDuringHold, TurnsTheHeldSignalOffAndComesBack) {
  UseProtocol(GetParam().protocol);
  app.Queue.Request = RequestCode::Scan;
  app.Options.PriorityTime = 5;
  engine.PriorityCountdown = 5;
  if (GetParam().protocol == Protocol::Local)
    app.SignalLevel = 9;  // clicked on the meter
  else
    radio.signal = [](const App& a) { return a.Cur.Channel == 3 ? 9 : 0; };
  host.At(12s, [this] { engine.SelectMode(RequestCode::Manual); });

  engine.HandleSignal();

  EXPECT_EQ(display.Count("PriorityOn"), 2);
  EXPECT_EQ(radio.ReadsOn(50), 2 * GetParam().readsPerVisit);
  EXPECT_EQ(TunedChannels(), (std::vector<int>{50, 3, 50, 3}));
  EXPECT_EQ(app.Store.Channels[3].Count, 1) << "the hold went on; no new hit";
  EXPECT_EQ(app.Store.Channels[50].Count, 0);
  EXPECT_GE(host.Elapsed(), 12s);
  EXPECT_EQ(Logged(0), "Entering Manual Mode");
  EXPECT_EQ(Logged(1), "CH 003 0146.00300mhz FM  S09");
}

// Whatever the priority channel's own hit does to the countdowns, the visit puts back those of
// the channel it interrupted.
TEST_F(Priority, VisitPutsBackTheInterruptedChannelsCountdowns) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Options.SignalResume = 1;
  app.Options.ResumeTime = 20;
  engine.DelayCountdown = 2;
  engine.ChannelTime = 40;
  engine.ResumeCountdown = 7;
  radio.signal = [this](const App& a) { return a.Cur.Channel == 50 && host.Elapsed() < 3s ? 6 : 0; };
  engine.PriorityVisit();
  ASSERT_EQ(app.Store.Channels[50].Count, 1) << "the visit found a hit";
  EXPECT_GE(host.Elapsed(), 3s);
  EXPECT_EQ(app.Cur.Channel, 3);
  EXPECT_EQ(engine.ResumeCountdown, 7);
  EXPECT_EQ(engine.DelayCountdown, 2);
  EXPECT_EQ(engine.ChannelTime, 40);
  EXPECT_EQ(app.PriorityActive, kFalse);
}

INSTANTIATE_TEST_SUITE_P(Protocols, PriorityDuringHold,
                         ::testing::Values(HoldCase{"RealRadio", Protocol::Icom, 1}, HoldCase{"Local", Protocol::Local, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hit on the priority channel holds until its signal drops: no resume and no nested visit.
TEST_F(Priority, HitOnThePriorityChannelHoldsUntilItDrops) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Options.PriorityTime = 0;
  engine.PriorityCountdown = 0;
  app.Options.SignalResume = 1;
  app.Options.ResumeTime = 3;
  engine.ChannelTime = 500;
  engine.ResumeCountdown = 7;
  radio.signal = [this](const App& a) { return a.Cur.Channel == 50 && host.Elapsed() < 15s ? 7 : 0; };

  // Leave Scan after the first visit so later ones do not blur the figures.
  radio.onTune = [this] {
    if (app.Cur.Channel == 3) app.Options.PriorityOn = kFalse;
  };
  engine.HandleSignal();

  EXPECT_GE(host.Elapsed(), 15s);
  EXPECT_EQ(app.Store.Channels[50].Count, 1);
  EXPECT_EQ(Logged(0), "CH 050 0146.05000mhz FM  S07");
  EXPECT_EQ(display.Count("PriorityOn"), 1);
  EXPECT_GE(engine.ChannelTime, 500) << "put back after the visit";
  EXPECT_LE(engine.ChannelTime, 501);
  EXPECT_GE(app.Store.Channels[50].Time, 14) << "the visit's own hit time";
  EXPECT_LE(app.Store.Channels[50].Time, 15);
}

}  // namespace
}  // namespace sv::testing
