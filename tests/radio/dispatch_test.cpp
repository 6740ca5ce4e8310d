// Routing of the radio operations by protocol, the range check and the signal reading.

#include <gtest/gtest.h>

#include "radio_fixture.h"
#include "sim_radio_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

// Scripted: the carrier-detect line and the squelch reports of the signal cases.
class DispatchTest : public RadioTest {
 protected:
  DispatchTest() { Open(); }
};

// radiosim's CI-V radio at address 8 on the line.
class DispatchSimTest : public SimRadioTest {
 protected:
  DispatchSimTest() { Open(); }
};

TEST_F(DispatchSimTest, TuneSendsFrequencyThenModeForCivProtocols) {
  for (Protocol p : {Protocol::Icom, Protocol::Opto}) {
    Use(p);
    port.ClearWrites();
    app.Cur.Freq = 14652000;
    app.Cur.Mode = 4;
    radio.TuneRadio();
    EXPECT_EQ(port.WritesHex(),
              (std::vector<std::string>{"FE FE 08 00 05 00 00 52 46 01 FD", "FE FE 08 00 06 02 FD"}));
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(DispatchSimTest, TuneWithoutFrequencyOrModeSendsNothing) {
  for (auto [freq, mode] : {std::pair{0, 1}, std::pair{14652000, 0}, std::pair{-5, 1}}) {
    app.Cur.Freq = freq;
    app.Cur.Mode = static_cast<std::uint8_t>(mode);
    radio.TuneRadio();
  }
  EXPECT_TRUE(port.Writes().empty());
}

TEST_F(DispatchSimTest, RecallSelectsTheChannel) {
  app.Cur.Channel = 100;
  radio.RecallRadioChannel();
  Use(Protocol::Opto);
  app.Cur.Channel = 99;
  radio.RecallRadioChannel();
  EXPECT_EQ(port.WritesHex(), (std::vector<std::string>{"FE FE 08 00 08 01 00 FD", "FE FE 08 00 08 99 FD"}));
}

TEST_F(DispatchSimTest, VfoIsSelectedOnIcomOnly) {
  app.VfoSelect = kTrue;
  radio.SelectRadioVfo();
  app.VfoSelect = kFalse;
  radio.SelectRadioVfo();
  Use(Protocol::Opto);
  radio.SelectRadioVfo();
  EXPECT_EQ(port.WritesHex(), (std::vector<std::string>{"FE FE 08 00 07 01 FD", "FE FE 08 00 07 00 FD"}));
}

TEST_F(DispatchSimTest, StoreWritesOrClearsTheMemoryOnIcom) {
  app.Cur.Freq = 14567890;
  app.Cur.Mode = 7;
  app.Cur.Channel = 123;
  radio.StoreRadioChannel();
  EXPECT_EQ(port.WritesHex(),
            (std::vector<std::string>{"FE FE 08 00 08 01 23 FD", "FE FE 08 00 05 00 89 67 45 01 FD",
                                      "FE FE 08 00 06 05 00 FD", "FE FE 08 00 09 FD"}));
  for (auto [freq, mode] : {std::pair{0, 1}, std::pair{14652000, 0}}) {
    port.ClearWrites();
    app.Cur.Freq = freq;
    app.Cur.Mode = static_cast<std::uint8_t>(mode);
    radio.StoreRadioChannel();
    EXPECT_EQ(port.WritesHex(), (std::vector<std::string>{"FE FE 08 00 08 01 23 FD", "FE FE 08 00 0B FD"}));
  }
  port.ClearWrites();
  Use(Protocol::Opto);
  radio.StoreRadioChannel();
  EXPECT_TRUE(port.Writes().empty());
}

TEST_F(DispatchSimTest, ReadStateReadsFrequencyThenMode) {
  for (Protocol p : {Protocol::Icom, Protocol::Opto}) {
    Use(p);
    port.State().vfos[0] = radiosim::Vfo{14567890, port.ModeNamed("FMN")};
    port.ClearWrites();
    app.Cur.Att = kTrue;
    radio.ReadRadioState();
    EXPECT_EQ(port.WritesHex(), (std::vector<std::string>{"FE FE 08 00 03 FD", "FE FE 08 00 04 FD"}));
    EXPECT_EQ(app.Cur.Freq, 14567890);
    EXPECT_EQ(app.Cur.Mode, 2);
    EXPECT_EQ(app.Cur.Att, kTrue);  // CI-V does not report it
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(DispatchSimTest, ZeroFrequencySkipsTheModeRead) {
  port.State().vfos[0] = radiosim::Vfo{0, port.ModeNamed("FMN")};  // a VFO left blank
  app.Cur.Mode = 4;
  radio.ReadRadioState();
  EXPECT_EQ(port.WritesHex(), std::vector<std::string>{"FE FE 08 00 03 FD"});
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_EQ(app.Cur.Mode, 0);
  EXPECT_TRUE(log.empty());  // 0 is never out of range
}

// The tune time bounds what a hit's recording keeps from before it: a tune to where the radio
// already is (each step of a one-channel scan) leaves it, any change of frequency or mode or a
// recall moves it.
TEST_F(DispatchTest, OnlyATuneThatChangesWhatTheRadioHearsMovesTheTuneTime) {
  using namespace std::chrono_literals;
  Use(Protocol::Local);
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  radio.TuneRadio();
  const auto first = app.TunedAt;
  EXPECT_EQ(first, host.Elapsed());
  struct Step {
    std::int32_t freq;
    std::uint8_t mode;
    bool recall;
    bool moves;
  };
  for (const Step& step : {Step{14652000, 1, false, false}, {14653000, 1, false, true}, {14653000, 4, false, true},
                           {14653000, 4, false, false}, {14653000, 4, true, true}, {14653000, 4, false, true}}) {
    host.Advance(2s);
    const auto before = app.TunedAt;
    app.Cur.Freq = step.freq;
    app.Cur.Mode = step.mode;
    if (step.recall)
      radio.RecallRadioChannel();
    else
      radio.TuneRadio();
    EXPECT_EQ(app.TunedAt, step.moves ? host.Elapsed() : before) << step.freq << " " << int{step.mode};
  }
}

TEST_F(DispatchTest, LocalStateIsTheCurrentChannel) {
  Use(Protocol::Local);
  app.Store.Channels[42].Freq = 14652000;
  app.Store.Channels[42].Mode = 6;
  app.Store.Channels[42].Att = kTrue;
  app.Cur.Channel = 42;
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 6);
  EXPECT_EQ(app.Cur.Att, kTrue);
}

struct RangeCase {
  std::int32_t minFreq;
  std::int32_t maxFreq;
  std::int32_t freq;
  const char* message;  // nullptr: in range, or out of range and already said
  bool kept;            // the reading stands
};

// The cases run in order on one dispatch: a reading that stays out of range is said once, and
// a reading in range lets the next one out of range be said again. A limit of 0 is no limit.
TEST_F(DispatchTest, ReadStateDiscardsAFrequencyOutsideTheRadiosRange) {
  Use(Protocol::Local);
  const RangeCase cases[] = {
      {50000, 99900000, 49999, "Rcvd Frequency out of Radio Range (49999)", false},
      {50000, 99900000, 50000, nullptr, true},
      {50000, 99900000, 99900000, nullptr, true},
      {50000, 99900000, 99900001, "Rcvd Frequency out of Radio Range (99900001)", false},
      {50000, 99900000, 130000000, nullptr, false},
      {50000, 99900000, 99900001, nullptr, false},
      {50000, 99900000, 0, nullptr, true},
      {50000, 99900000, 130000000, nullptr, false},
      {50000, 99900000, 14652000, nullptr, true},
      {50000, 99900000, 130000000, "Rcvd Frequency out of Radio Range (130000000)", false},
      {0, 0, 14652000, nullptr, true},
      {0, 0, 999999999, nullptr, true},
      {0, 0, 1, nullptr, true},
      {0, 99900000, 1, nullptr, true},
      {0, 99900000, 99900001, "Rcvd Frequency out of Radio Range (99900001)", false},
      {50000, 0, 999999999, nullptr, true},
      {50000, 0, 49999, "Rcvd Frequency out of Radio Range (49999)", false},
  };
  for (const auto& c : cases) {
    log.clear();
    app.Radios[0].MinFreq = c.minFreq;
    app.Radios[0].MaxFreq = c.maxFreq;
    app.Store.Channels[1] = MemoryChannel{};
    app.Store.Channels[1].Freq = c.freq;
    app.Store.Channels[1].Mode = 4;
    app.Store.Channels[1].Att = kTrue;
    app.Cur.Channel = 1;
    radio.ReadRadioState();
    if (c.message)
      EXPECT_EQ(log, std::vector<std::string>{c.message}) << c.freq;
    else
      EXPECT_TRUE(log.empty()) << c.freq;
    if (c.kept) {
      EXPECT_EQ(app.Cur.Freq, c.freq);
      EXPECT_EQ(app.Cur.Mode, 4);
    } else {
      EXPECT_EQ(app.Cur.Freq, 0) << c.freq;
      EXPECT_EQ(app.Cur.Mode, 0);
      EXPECT_EQ(app.Cur.Att, kFalse);
    }
  }
}

TEST_F(DispatchSimTest, ReadChannelOnIcomRecallsCopiesAndReads) {
  StoreInRadio(123, 14652000, port.ModeNamed("AM"));
  app.Cur.Channel = 123;
  app.Cur.Att = kTrue;
  radio.ReadRadioChannel();
  EXPECT_EQ(port.WritesHex(), (std::vector<std::string>{"FE FE 08 00 08 01 23 FD", "FE FE 08 00 0A FD",
                                                        "FE FE 08 00 03 FD", "FE FE 08 00 04 FD"}));
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 4);
  EXPECT_EQ(app.Cur.Att, kFalse);
}

TEST_F(DispatchSimTest, ReadChannelOutOfRangeKeepsTheMode) {
  StoreInRadio(0, 130000000, port.ModeNamed("AM"));  // 1300 MHz
  radio.ReadRadioChannel();
  EXPECT_EQ(log, std::vector<std::string>{"Rcvd Frequency out of Radio Range (130000000)"});
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_EQ(app.Cur.Mode, 4);
}

TEST_F(DispatchTest, LocalReadChannelMakesTestValues) {
  Use(Protocol::Local);
  host.SetRandomValues({0.5, 0.0, 0.9999999999});
  const std::pair<int, std::int32_t> cases[] = {{13, 49999999}, {8, 0}, {7, 99999998}};
  for (const auto& [channel, freq] : cases) {
    app.Cur.Channel = static_cast<std::int16_t>(channel);
    app.Cur.Att = kTrue;
    app.Radios[0].MinFreq = 0;
    app.Radios[0].MaxFreq = 999999999;
    radio.ReadRadioChannel();
    EXPECT_EQ(app.Cur.Freq, freq);
    EXPECT_EQ(app.Cur.Mode, channel % 8 + 1);
    EXPECT_EQ(app.Cur.Att, kFalse);
  }
  EXPECT_TRUE(port.Writes().empty());
}

// --- ReadRadioSignal ---

struct SignalCase {
  const char* name;
  Protocol protocol;
  int detect;
  bool carrier;
  int before;          // SignalLevel on entry
  const char* report;  // the OPTO radio's squelch report, if any
  int threshold;
  bool skip;
  int after;
  bool queried;  // the signal query went out
};

class SignalTest : public DispatchTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, LevelFollowsTheDetectionMethod) {
  const SignalCase& c = GetParam();
  Use(c.protocol, c.protocol == Protocol::Opto ? 0xAD : 8);
  radio.OpenRadioPort();  // as a change of radio would
  port.ClearWrites();
  app.Radios[0].SignalDetect = static_cast<SignalDetection>(c.detect);
  port.SetCarrier(c.carrier);
  if (c.report)
    port.When(Bytes("FE FE AD 00 15 01 FD"), Bytes(std::string("FE FE 00 AD 15 01 ") + c.report + " FD"),
              milliseconds{5});
  app.SignalLevel = static_cast<std::uint8_t>(c.before);
  app.SignalThreshold = static_cast<std::int16_t>(c.threshold);
  app.SkipSignal = ToFlag(c.skip);
  radio.ReadRadioSignal();
  EXPECT_EQ(app.SignalLevel, c.after);
  EXPECT_EQ(!port.Writes().empty(), c.queried);
  if (c.queried) {
    EXPECT_EQ(port.WritesHex().front(), "FE FE AD 00 15 01 FD");
  }
}

// A read that sends no query waits for nothing on a radio's line: a scan with no signal report
// (ICOM with "Software") or no detection steps at its tuning's speed, not a time-out a channel.
// The test radio has no line and keeps its pause.
TEST_P(SignalTest, WaitsOnlyForAnAnswerItAskedFor) {
  const SignalCase& c = GetParam();
  Use(c.protocol, c.protocol == Protocol::Opto ? 0xAD : 8);
  radio.OpenRadioPort();
  app.Radios[0].SignalDetect = static_cast<SignalDetection>(c.detect);
  port.SetCarrier(c.carrier);
  if (c.report)
    port.When(Bytes("FE FE AD 00 15 01 FD"), Bytes(std::string("FE FE 00 AD 15 01 ") + c.report + " FD"),
              milliseconds{5});
  app.SkipSignal = ToFlag(c.skip);
  const auto start = host.Elapsed();
  radio.ReadRadioSignal();
  const bool paces = c.protocol == Protocol::Local && c.detect != 1 && c.detect != 3;
  EXPECT_EQ(host.Elapsed() > start, c.queried || paces) << (host.Elapsed() - start).count() << " ms";
}

const SignalCase kSignalCases[] = {
    {"NoneKenwood", Protocol::Kenwood, 0, false, 0, nullptr, 0, false, 0, false},
    {"NoneAor3000", Protocol::Aor3000, 0, false, 0, nullptr, 0, false, 0, false},
    {"SoftwareIcomSilentLine", Protocol::Icom, 2, false, 0, nullptr, 0, false, 0, false},
    {"NoneKeepsLevel", Protocol::Icom, 0, true, 5, nullptr, 0, false, 5, false},
    {"NoneCapsAtEleven", Protocol::Local, 0, false, 12, nullptr, 0, false, 11, false},
    {"NoneThreshold", Protocol::Local, 0, false, 5, nullptr, 5, false, 0, false},
    {"HardwareCarrier", Protocol::Icom, 1, true, 0, nullptr, 0, false, 9, false},
    {"HardwareNoCarrier", Protocol::Icom, 1, false, 7, nullptr, 0, false, 0, false},
    {"HardwareThresholdEight", Protocol::Icom, 1, true, 0, nullptr, 8, false, 9, false},
    {"HardwareThresholdNine", Protocol::Icom, 1, true, 0, nullptr, 9, false, 0, false},
    {"HardwareSkip", Protocol::Icom, 1, true, 0, nullptr, 0, true, 0, false},
    {"HardwareOnLocalHasNoPort", Protocol::Local, 1, true, 3, nullptr, 0, false, 0, false},
    {"SoftwareIcomKeepsLevel", Protocol::Icom, 2, false, 4, nullptr, 0, false, 4, false},
    {"SoftwareLocalKeepsLevel", Protocol::Local, 2, false, 6, nullptr, 2, false, 6, false},
    {"SoftwareOptoOpen", Protocol::Opto, 2, false, 0, "01", 0, false, 9, true},
    {"SoftwareOptoClosed", Protocol::Opto, 2, true, 9, "00", 0, false, 0, true},
    {"SoftwareOptoSkip", Protocol::Opto, 2, false, 0, "01", 0, true, 0, true},
    {"SoftwareOptoThreshold", Protocol::Opto, 2, false, 0, "01", 10, false, 0, true},
    {"BothOptoCarrier", Protocol::Opto, 3, true, 0, "01", 0, false, 9, true},
    {"BothOptoNoCarrier", Protocol::Opto, 3, false, 9, "01", 0, false, 0, false},
    {"BothIcomCarrierKeepsLevel", Protocol::Icom, 3, true, 6, nullptr, 0, false, 6, false},
    {"BothIcomNoCarrier", Protocol::Icom, 3, false, 6, nullptr, 0, false, 0, false},
    {"BothIcomCarrierCap", Protocol::Icom, 3, true, 12, nullptr, 0, false, 11, false},
};

INSTANTIATE_TEST_SUITE_P(Signal, SignalTest, ::testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sv::testing
