// Listening, hits, hold, resume, delay and the one-second countdowns.

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

constexpr std::int32_t k14652 = 14652000;  // 146.52 MHz

// ---------------------------------------------------------------- listening without a signal

struct PassCase {
  int scanSpeed;
  int reads;
  int waits;
};

class ListeningPasses : public EngineTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(ListeningPasses, ReadsAndReceiveWaitsPerChannel) {
  app.Options.ScanSpeed = static_cast<std::int16_t>(GetParam().scanSpeed);
  radio.signal = [](const App&) { return 0; };
  engine.HandleSignal();
  EXPECT_EQ(radio.Count("Read"), GetParam().reads);
  EXPECT_EQ(radio.receiveWaits, GetParam().waits);
}

// The waits follow the reads that bring the pass counter to a multiple of 5 above 0.
INSTANTIATE_TEST_SUITE_P(ScanSpeeds, ListeningPasses,
                         ::testing::Values(PassCase{0, 2, 0}, PassCase{1, 2, 0}, PassCase{2, 3, 0}, PassCase{5, 6, 0},
                                           PassCase{6, 7, 1}, PassCase{12, 13, 2}, PassCase{100, 101, 19}));

TEST_F(EngineTest, ReceiveWaitsComeAfterTheReadsThatReachTenAndFive) {
  app.Options.ScanSpeed = 12;
  radio.signal = [](const App&) { return 0; };
  engine.HandleSignal();
  // Check, then twelve Dwell reads; waits after the 3rd and 8th Dwell reads (counter 10 and 5).
  std::vector<std::string> expected = {"Read"};
  for (int pass = 12; pass >= 1; --pass) {
    expected.push_back("Read");
    if (pass >= 2 && (pass - 1) % 5 == 0) expected.push_back("Wait");
  }
  EXPECT_EQ(radio.calls, expected);
}

// ---------------------------------------------------------------- the hit line

struct HitLineCase {
  int channel;
  std::int32_t freq;
  std::uint8_t mode;
  int level;
  const char* line;
};

class HitLine : public EngineTest, public ::testing::WithParamInterface<HitLineCase> {};

TEST_P(HitLine, IsLoggedInTheProgramsFormat) {
  const HitLineCase& c = GetParam();
  app.Cur.Channel = static_cast<std::int16_t>(c.channel);
  app.Cur.Freq = c.freq;
  app.Cur.Mode = c.mode;
  radio.signal = OneShot(c.level);
  engine.HandleSignal();
  ASSERT_GE(app.MessageLines.size(), 1u);
  EXPECT_EQ(Logged(0), c.line);
  // Stamped "m/d/yy h:mm:ssa/p :" on the host's clock (16 Dec 2026, 2:30 pm).
  EXPECT_EQ(app.MessageLines[0].rfind("12/16/26 2:30:", 0), 0u) << app.MessageLines[0];
  EXPECT_NE(app.MessageLines[0].find("p :CH "), std::string::npos) << app.MessageLines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Formats, HitLine,
    ::testing::Values(HitLineCase{12, k14652, 1, 9, "CH 012 0146.52000mhz FM  S09"},
                      HitLineCase{0, 999999999, 0, 11, "CH 000 9999.99999mhz n/a S11"},
                      HitLineCase{999, 1, 6, 1, "CH 999 0000.00001mhz USB S01"},
                      // a report above 11 is limited by the read
                      HitLineCase{5, 45000000, 4, 12, "CH 005 0450.00000mhz AM  S11"}));

// ---------------------------------------------------------------- hits in Manual mode

TEST_F(EngineTest, ManualHitCountsStampsAndHoldsWithoutResuming) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Manual;
  app.Cur.Channel = 7;
  app.Cur.Freq = k14652;
  app.Cur.Mode = 1;
  MemoryChannel& ch = Channel(7, k14652);
  ch.Signal = 4;
  ch.Time = 33;
  app.Options.SignalResume = 1;
  app.Options.ResumeTime = 2;
  radio.signal = [this](const App&) { return host.Elapsed() < 30s ? 8 : 0; };

  engine.HandleSignal();

  EXPECT_GE(host.Elapsed(), 30s) << "held while the signal lasted, not released by the resume time";
  EXPECT_LT(host.Elapsed(), 31s);
  EXPECT_EQ(ch.Count, 1);
  ASSERT_TRUE(ch.TimeStamp.has_value());
  EXPECT_LT(*ch.TimeStamp - (host.Now() - host.Elapsed()), 20ms) << "stamped at the hit, not at its end";
  EXPECT_EQ(ch.Signal, 4) << "Manual hits leave the channel's signal alone";
  EXPECT_EQ(ch.Time, 33) << "Manual hits leave the channel's time alone";
  EXPECT_GE(engine.ChannelTime, 29) << "counted from 0, one per tick during the hold";
  EXPECT_LE(engine.ChannelTime, 30);
  EXPECT_EQ(Logged(0), "CH 007 0146.52000mhz FM  S08");
}

// ---------------------------------------------------------------- hits in Scan: channel records

TEST_F(EngineTest, ScanHitRecordsSignalAndTimeAndScrollsTheMemoryPanel) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Cur.Channel = 12;
  app.Cur.Freq = k14652;
  app.Cur.Mode = 1;
  app.Options.MemorySync = 1;
  display.memPanelChannel = 3;
  MemoryChannel& ch = Channel(12, k14652);
  ch.Time = 100;
  radio.signal = [this](const App&) { return host.Elapsed() < 4500ms ? 7 : 0; };

  engine.HandleSignal();

  EXPECT_EQ(display.memScrolls, std::vector<int>{12});
  EXPECT_EQ(ch.Signal, 7);
  EXPECT_EQ(ch.Time, 104) << "the channel's time carries on from what it held";
  EXPECT_EQ(ch.Count, 1);
}

TEST_F(EngineTest, HitOnRadioMemoryStoresWhatTheRadioIsTunedTo) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Options.UseRadioMemory = 255;
  app.Cur.Channel = 20;
  Channel(20, 0);
  radio.state = [](App& a) {
    a.Cur.Freq = 45000000;
    a.Cur.Mode = 4;
    a.Cur.Att = kTrue;
  };
  radio.signal = OneShot(9);
  engine.HandleSignal();
  const MemoryChannel& ch = app.Store.Channels[20];
  EXPECT_EQ(ch.Freq, 45000000);
  EXPECT_EQ(ch.Mode, 4);
  EXPECT_EQ(ch.Att, kTrue);
  EXPECT_EQ(Logged(0), "CH 020 0450.00000mhz AM  S09");
}

class FakeDatabase : public ServiceDatabase {
 public:
  std::string LoadServiceDatabase(const std::string& name) override { return name; }
  std::string LookupService(std::int32_t freq) const override { return freq == k14652 ? "2m calling" : ""; }
};

TEST_F(EngineTest, HitNamesTheServiceOnlyWhenTheChannelHasNone) {
  FakeDatabase db;
  app.SetDatabase(db);
  app.Queue.Request = RequestCode::Scan;
  Channel(1, k14652);
  Channel(2, k14652).Service = "kept";
  for (int c : {1, 2}) {
    app.Cur.Channel = static_cast<std::int16_t>(c);
    radio.signal = OneShot(5);
    engine.HandleSignal();
  }
  EXPECT_EQ(app.Store.Channels[1].Service, "2m calling");
  EXPECT_EQ(app.Store.Channels[2].Service, "kept");
}

// ---------------------------------------------------------------- resume

struct ResumeCase {
  const char* name;
  std::uint8_t resumeOption;
  bool channelResume;
  bool resumes;
};

class Resume : public EngineTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, ReleasesAfterResumeTimeTicksOnlyWhenAsked) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Cur.Channel = 12;
  Channel(12, k14652).Resume = ToFlag(GetParam().channelResume);
  app.Options.SignalResume = GetParam().resumeOption;
  app.Options.ResumeTime = 10;
  radio.signal = [this](const App&) { return host.Elapsed() < 60s ? 9 : 0; };

  engine.HandleSignal();

  if (GetParam().resumes) {
    EXPECT_GE(host.Elapsed(), 10s);
    EXPECT_LT(host.Elapsed(), 11s);
    EXPECT_EQ(app.SkipSignal, kFalse) << "cleared as the engine leaves";
    EXPECT_EQ(display.resumeShown.back(), 0);
  } else {
    EXPECT_GE(host.Elapsed(), 60s);
    EXPECT_EQ(display.resumeShown, std::vector<long>{10}) << "the label keeps the value shown at the hit";
  }
}

INSTANTIATE_TEST_SUITE_P(Options, Resume,
                         ::testing::Values(ResumeCase{"Option", 1, false, true}, ResumeCase{"ChannelFlag", 0, true, true},
                                           ResumeCase{"Neither", 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ThresholdCase {
  int threshold;
  int heldReadsAfterResume;
};

class ResumeWithThreshold : public EngineTest, public ::testing::WithParamInterface<ThresholdCase> {};

// A set threshold makes the first "off" clear only the threshold; the next pass drops the signal.
TEST_P(ResumeWithThreshold, FirstOffClearsTheThreshold) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Cur.Channel = 12;
  Channel(12, k14652);
  app.Options.SignalResume = 1;
  app.Options.ResumeTime = 10;
  app.SignalThreshold = static_cast<std::int16_t>(GetParam().threshold);
  std::vector<std::pair<std::int32_t, std::int16_t>> seen;  // countdown, threshold at each read
  radio.signal = [&](const App& a) {
    seen.emplace_back(engine.ResumeCountdown, a.SignalThreshold);
    return 9;
  };

  engine.HandleSignal();

  // The first read is the one that found the signal, before the countdown was loaded.
  int held = 0;
  for (std::size_t i = 1; i < radio.reads.size(); ++i)
    held += seen[i].first == 0 && radio.reads[i].level == 9;
  EXPECT_EQ(held, GetParam().heldReadsAfterResume);
  EXPECT_EQ(app.SignalThreshold, 0);
  EXPECT_LT(host.Elapsed(), 11s);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ResumeWithThreshold, ::testing::Values(ThresholdCase{0, 0}, ThresholdCase{3, 1}));

// ---------------------------------------------------------------- turning a signal off

struct SkipCase {
  const char* name;
  Protocol protocol;
  bool leavesAtOnce;
};

class InvalidChannelHit : public EngineTest, public ::testing::WithParamInterface<SkipCase> {};

// A Search hit on a frequency held by a channel that is not in use is turned off at the first
// Hold pass. On a real radio the reads then give 0 and the engine leaves without listening or
// delaying; with LOCAL the signal simply drops and the channel's delay runs.
TEST_P(InvalidChannelHit, IsTurnedOff) {
  UseProtocol(GetParam().protocol);
  app.Queue.Request = RequestCode::Search;
  app.Cur.Freq = k14652;
  app.Cur.Mode = 1;
  MemoryChannel& ch = Channel(7, k14652, false);
  ch.Delay = kTrue;
  app.Options.DelayTime = 2;
  if (GetParam().protocol == Protocol::Local) {
    app.SignalLevel = 6;  // clicked on the meter; reads leave it as it is
  } else {
    radio.signal = [](const App&) { return 6; };
  }

  engine.HandleSignal();

  EXPECT_EQ(app.Cur.Channel, 7);
  EXPECT_EQ(ch.Count, 1);
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(app.SkipSignal, kFalse);
  if (GetParam().leavesAtOnce) {
    // the hit's read, then one Check read that the skip turns into 0; no Dwell read
    EXPECT_EQ(radio.Count("Read"), 2);
    EXPECT_LT(host.Elapsed(), 100ms);
  } else {
    EXPECT_GE(host.Elapsed(), 1s) << "the Delay channel's delay ran";
    EXPECT_GT(radio.Count("Read"), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Protocols, InvalidChannelHit,
                         ::testing::Values(SkipCase{"RealRadio", Protocol::Icom, true},
                                           SkipCase{"Local", Protocol::Local, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, OffDuringAHoldOnARealRadioLeavesAtOnce) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Cur.Channel = 12;
  Channel(12, k14652).Delay = kTrue;
  radio.signal = [](const App&) { return 9; };
  host.At(3s, [this] { app.SignalOff(); });
  engine.HandleSignal();
  EXPECT_LT(host.Elapsed(), 3100ms) << "no delay after a signal turned off";
  EXPECT_EQ(app.SkipSignal, kFalse);
  EXPECT_EQ(app.Store.Channels[12].Count, 1);
}

// The off on a Delay channel leaves no delay counting either, for the next pass to find.
TEST_F(EngineTest, OffDuringAHoldOnADelayChannelLeavesNoDelayCounting) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Cur.Channel = 12;
  app.Options.DelayTime = 5;
  Channel(12, k14652).Delay = kTrue;
  radio.signal = [](const App&) { return 9; };
  host.At(3s, [this] { app.SignalOff(); });
  engine.HandleSignal();
  EXPECT_EQ(engine.DelayCountdown, 0);
}

// ---------------------------------------------------------------- delay

struct DelayCase {
  const char* name;
  bool delayFlag;
  milliseconds minLeave;
  milliseconds maxLeave;
};

class Delay : public EngineTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(Delay, KeepsTheChannelAfterTheSignalDrops) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Cur.Channel = 12;
  Channel(12, k14652).Delay = ToFlag(GetParam().delayFlag);
  app.Options.DelayTime = 2;
  radio.signal = [this](const App&) { return host.Elapsed() < 3500ms ? 5 : 0; };
  engine.HandleSignal();
  EXPECT_GE(host.Elapsed(), GetParam().minLeave);
  EXPECT_LE(host.Elapsed(), GetParam().maxLeave);
}

// The drop comes at 3.5 s; ticks at whole seconds, so a delay of 2 ends at the tick of 5 s.
INSTANTIATE_TEST_SUITE_P(Flags, Delay,
                         ::testing::Values(DelayCase{"DelayChannel", true, 5000ms, 5200ms},
                                           DelayCase{"PlainChannel", false, 3500ms, 3600ms}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, NewSignalDuringTheDelayIsANewHitOnTheSameChannel) {
  UseProtocol(Protocol::Icom);
  app.Queue.Request = RequestCode::Scan;
  app.Cur.Channel = 12;
  app.Cur.Freq = k14652;
  app.Cur.Mode = 1;
  Channel(12, k14652).Delay = kTrue;
  app.Options.DelayTime = 3;
  radio.signal = [this](const App&) {
    const auto t = host.Elapsed();
    return (t < 2s || (t >= 3s && t < 4s)) ? 5 : 0;
  };
  engine.HandleSignal();
  EXPECT_EQ(app.Store.Channels[12].Count, 2);
  EXPECT_EQ(Logged(0), "CH 012 0146.52000mhz FM  S05");
  EXPECT_EQ(Logged(1), "CH 012 0146.52000mhz FM  S05");
  EXPECT_GE(host.Elapsed(), 6s) << "a fresh delay after the second signal";
}

// ---------------------------------------------------------------- the one-second timer

TEST_F(EngineTest, SecondTickCountsDownToZeroAndTimeUp) {
  engine.PriorityCountdown = 2;
  engine.DelayCountdown = 1;
  engine.ResumeCountdown = -4;  // never shown below 0
  engine.ChannelTime = 7;
  engine.SecondTick();
  EXPECT_EQ(engine.PriorityCountdown, 1);
  EXPECT_EQ(engine.DelayCountdown, 0);
  EXPECT_EQ(engine.ResumeCountdown, 0);
  EXPECT_EQ(engine.ChannelTime, 8);
  engine.SecondTick();
  engine.SecondTick();
  EXPECT_EQ(engine.PriorityCountdown, 0);
  EXPECT_EQ(engine.DelayCountdown, 0);
  EXPECT_EQ(engine.ChannelTime, 10);
}

TEST_F(EngineTest, HitCountStopsAtItsLargestValue) {
  app.Cur.Channel = 3;
  Channel(3, k14652).Count = 32767;
  radio.signal = OneShot(5);
  engine.HandleSignal();
  EXPECT_EQ(app.Store.Channels[3].Count, 32767);
}

}  // namespace
}  // namespace sv::testing
