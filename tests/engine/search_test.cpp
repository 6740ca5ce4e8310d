// Search over frequencies: banks, the radio's range, wrapping, giving up, and hits logged into
// channels.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace sv::testing {
namespace {

using Freqs = std::vector<std::int32_t>;

class Search : public EngineTest {
 protected:
  SearchBank& Bank(int n, std::int32_t start, std::int32_t stop, std::int32_t step, std::uint8_t mode = 1) {
    SearchBank& b = app.Store.SearchBanks[static_cast<std::size_t>(n)];
    b.Valid = kTrue;
    b.StartFreq = start;
    b.StopFreq = stop;
    b.Step = step;
    b.Mode = mode;
    return b;
  }

  // Searching, tuned to `freq` in LSB with the attenuator on, where an S9 signal comes up once.
  void HitTuned(std::int32_t freq) {
    app.Queue.Request = RequestCode::Search;
    app.Cur.Freq = freq;
    app.Cur.Mode = 5;
    app.Cur.Att = kTrue;
    radio.signal = OneShot(9);
  }
};

struct BankCase {
  const char* name;
  std::int32_t start;
  std::int32_t stop;
};

class SearchBankWalk : public Search, public ::testing::WithParamInterface<BankCase> {};

// 146 to 148 MHz in 25 kHz steps is 81 frequencies, both ends included; then round the other
// banks and back to this one's start.
TEST_P(SearchBankWalk, ListensAtEveryStepFromStartToStop) {
  app.Options.BanksOn = kTrue;
  Bank(5, GetParam().start, GetParam().stop, 2500, 4);
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Search, 82);
  Freqs expected;
  const std::int32_t dir = GetParam().stop < GetParam().start ? -1 : 1;
  for (int i = 0; i < 81; ++i) expected.push_back(GetParam().start + dir * 2500 * i);
  expected.push_back(GetParam().start);
  EXPECT_EQ(radio.tunedFreqs, expected);
  EXPECT_EQ(app.Cur.Mode, 4) << "the bank's modulation";
  EXPECT_EQ(display.bankLabels.front(), "05");
  EXPECT_EQ(Logged(0), "Starting Search Mode");
  EXPECT_EQ(app.Queue.BaseMode, RequestCode::Search);
  EXPECT_TRUE(host.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Directions, SearchBankWalk,
                         ::testing::Values(BankCase{"Upward", 14600000, 14800000},
                                           BankCase{"Downward", 14800000, 14600000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Search, SkipsBanksOutsideTheRadiosRange) {
  app.Options.BanksOn = kTrue;
  app.SelectedRadio().MaxFreq = 20000000;
  Bank(1, 45000000, 45000200, 100);  // above the radio
  Bank(2, 14600000, 14600100, 100);
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Search, 4);
  EXPECT_EQ(radio.tunedFreqs, (Freqs{14600000, 14600100, 14600000, 14600100}));
}

// A profile without MAXFREQ or MINFREQ (0) has no limit there: its banks are searched, as its
// readings are taken.
TEST_F(Search, RadioWithoutLimitsSearchesItsBanks) {
  struct Limits {
    std::int32_t min;
    std::int32_t max;
  };
  for (const Limits l : {Limits{0, 0}, Limits{50000, 0}}) {
    SCOPED_TRACE(l.min);
    radio.tunedFreqs.clear();
    app.Options.BanksOn = kTrue;
    app.SelectedRadio().MinFreq = l.min;
    app.SelectedRadio().MaxFreq = l.max;
    Bank(3, 600000000, 600000200, 100);  // 6000 MHz, above every default limit
    radio.signal = [](const App&) { return 0; };
    RunMode(RequestCode::Search, 3);
    EXPECT_EQ(radio.tunedFreqs, (Freqs{600000000, 600000100, 600000200}));
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(Search, BankWithoutAStepKeepsListeningAtItsStart) {
  app.Options.BanksOn = kTrue;
  Bank(0, 14600000, 14700000, 0);
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Search, 3);
  EXPECT_EQ(radio.tunedFreqs, (Freqs{14600000, 14600000, 14600000}));
}

struct GiveUpCase {
  const char* name;
  bool validBanks;
  std::int32_t minFreq;
  std::int32_t maxFreq;
  const char* text;
};

class SearchGivesUp : public Search, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(SearchGivesUp, WithTheBoxThatSaysWhy) {
  app.Options.BanksOn = kTrue;
  app.SelectedRadio().MinFreq = GetParam().minFreq;
  app.SelectedRadio().MaxFreq = GetParam().maxFreq;
  if (GetParam().validBanks) {
    Bank(3, 50000000, 50100000, 100);
    Bank(60, 60000000, 50000000, 100);
  }
  RunMode(RequestCode::Search, 1);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, GetParam().text);
  EXPECT_EQ(host.Boxes()[0].title, "No Banks");
  EXPECT_EQ(host.Boxes()[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(display.modeButtonsSelected, std::vector<int>{0});
  EXPECT_EQ(Logged(0), "Entering Manual Mode");
  EXPECT_TRUE(radio.tunedFreqs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchGivesUp,
    ::testing::Values(GiveUpCase{"NoValidBank", false, 50000, 99900000, "No Valid Banks.\rSearch Terminated!"},
                      GiveUpCase{"AllAboveTheRadio", true, 50000, 40000000,
                                 "No Banks within range of Radio.\rSearch Terminated!"},
                      GiveUpCase{"AllBelowTheRadio", true, 70000000, 0,
                                 "No Banks within range of Radio.\rSearch Terminated!"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WrapCase {
  const char* name;
  std::int32_t saved;
  std::int32_t step;
  int direction;
  Freqs tuned;
};

class SearchWithoutBanks : public Search, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(SearchWithoutBanks, StepsAndWraps) {
  app.Saved.Freq = GetParam().saved;
  app.Saved.Mode = 1;
  app.StepValue = GetParam().step;
  app.SearchDirection = static_cast<std::int16_t>(GetParam().direction);
  app.SelectedRadio().MaxFreq = 0;  // no radio range applies without banks
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Search, GetParam().tuned.size());
  EXPECT_EQ(radio.tunedFreqs, GetParam().tuned);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchWithoutBanks,
    ::testing::Values(WrapCase{"UpPastTheTop", 999999990, 10, 1, {999999990, 0, 10}},
                      WrapCase{"DownPastZero", 5, 10, -1, {5, 999999999, 999999989}},
                      WrapCase{"StartAboveTheTop", 1000000000, 10, 1, {0, 10}},
                      WrapCase{"HugeStepStaysInRange", 999999999, 2000000000, 1, {999999999, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- hits logged into channels

struct LogCase {
  const char* name;
  std::vector<std::pair<int, std::int32_t>> stored;  // channel, frequency
  bool fillAll;
  int expectedChannel;
  bool full;
};

class SearchHit : public Search, public ::testing::WithParamInterface<LogCase> {};

constexpr std::int32_t kHitFreq = 45012500;

TEST_P(SearchHit, IsLoggedIntoAChannel) {
  const LogCase& c = GetParam();
  if (c.fillAll)
    for (int ch = 1; ch < kChannelCount; ++ch) Channel(ch, 10000000 + ch);
  for (auto [ch, f] : c.stored) Channel(ch, f);
  HitTuned(kHitFreq);
  app.Cur.Channel = 0;

  engine.HandleSignal();

  EXPECT_EQ(app.Cur.Channel, c.expectedChannel);
  const MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c.expectedChannel)];
  EXPECT_EQ(ch.Count, 1);
  EXPECT_EQ(Logged(0), fmt::format("CH {:03d} 0450.12500mhz LSB S09", c.expectedChannel));
  if (c.full) {
    EXPECT_EQ(Logged(1), "Cannot log frequency! No more channels!");
  } else {
    EXPECT_EQ(ch.Freq, kHitFreq);
    EXPECT_EQ(ch.Valid, kTrue);
    EXPECT_EQ(Logged(1), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchHit,
    ::testing::Values(LogCase{"LowestFreeChannel", {{1, 100}, {2, 200}, {4, 0}}, false, 3, false},
                      LogCase{"ChannelAlreadyHoldingIt", {{1, 100}, {6, kHitFreq}, {9, kHitFreq}}, false, 6, false},
                      LogCase{"ChannelZeroNeverUsed", {{0, kHitFreq}}, false, 1, false},
                      LogCase{"NoMoreChannels", {}, true, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Search, FreeChannelTakesTheTunedSettings) {
  Channel(1, 100);
  HitTuned(kHitFreq);
  engine.HandleSignal();
  const MemoryChannel& ch = app.Store.Channels[2];
  EXPECT_EQ(ch.Mode, 5);
  EXPECT_EQ(ch.Att, kTrue);
  EXPECT_EQ(ch.Signal, 9);
}

TEST_F(Search, RunFillsTheStoreWithWhatItHears) {
  UseProtocol(Protocol::Icom);
  app.Saved.Freq = 14600000;
  app.Saved.Mode = 1;
  app.StepValue = 100;
  radio.signal = [](const App& a) { return a.Cur.Freq == 14600200 || a.Cur.Freq == 14600400 ? 6 : 0; };
  app.Options.SignalResume = 1;
  app.Options.ResumeTime = 1;
  RunMode(RequestCode::Search, 6);
  EXPECT_EQ(app.Store.Channels[1].Freq, 14600200);
  EXPECT_EQ(app.Store.Channels[2].Freq, 14600400);
  EXPECT_EQ(app.Store.Channels[3].Freq, 0);
  EXPECT_EQ(app.Saved.Channel, 2);
}

TEST_F(Search, StartDropsAHeldSignal) {
  UseProtocol(Protocol::Icom);
  app.SignalLevel = 4;
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Search, 1);
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(app.SkipSignal, kFalse) << "cleared by the first listening";
}

// The signal held when Search starts is turned off, so the radio still hearing it where Search
// starts is no hit: that frequency is left after its one (skipped) read.
TEST_F(Search, StartDoesNotStopOnTheSignalItWasHolding) {
  UseProtocol(Protocol::Icom);
  app.Saved.Freq = 14600000;
  app.StepValue = 2500;
  app.SignalLevel = 4;
  radio.signal = [this](const App& a) { return a.Cur.Freq == 14600000 && host.Elapsed() < 2s ? 4 : 0; };
  RunMode(RequestCode::Search, 2);
  EXPECT_EQ(radio.tunedFreqs, (Freqs{14600000, 14602500}));
  int readsAtStart = 0;
  for (const auto& r : radio.reads) readsAtStart += r.freq == 14600000;
  EXPECT_EQ(readsAtStart, 1);
  EXPECT_EQ(Logged(0), "Starting Search Mode") << "no hit logged";
  EXPECT_EQ(app.Store.Channels[1].Count, 0);
}

}  // namespace
}  // namespace sv::testing
