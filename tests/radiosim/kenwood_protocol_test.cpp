// The Kenwood radio: commands ended by ";", answers byte for byte as the CAT reference lays them out.

#include "radiosim/kenwood_protocol.h"

#include <gtest/gtest.h>

#include "radiosim/options.h"
#include "radiosim/radio.h"
#include "test_util.h"

namespace sv::radiosim {
namespace {

using test::Ms;
using test::RunTextSteps;
using Radio = test::TextRadio<KenwoodProtocol>;

TEST(RadiosimKenwood, VfoFrequenciesReadAndSet) {
  Radio radio;
  RunTextSteps(radio, {
                          {"FA;", "FA00145000000;"},
                          {"FB;", "FB00433000000;"},
                          {"FA00145678900;", ""},  // settings are silent
                          {"FA;", "FA00145678900;"},
                          {"FB433125000;", ""},  // fewer digits: hertz all the same
                          {"FB;", "FB00433125000;"},
                          {"FA99999999999;", "?;"},  // beyond the range
                          {"FA0014567890X;", "?;"},
                          {"FA;", "FA00145678900;"},
                      });
}

TEST(RadiosimKenwood, InformationAnswerHasEveryFieldInPlace) {
  Radio radio;
  radio.state.selectedChannel = 12;
  const std::string answer = radio.Send("IF;");
  EXPECT_EQ(answer, "IF00145000000     +000000012040000000;");
  ASSERT_EQ(answer.size(), 38u);
  EXPECT_EQ(answer.substr(2, 11), "00145000000");  // frequency, characters 3 to 13
  EXPECT_EQ(answer[29], '4');                      // mode, character 30
  EXPECT_EQ(answer[30], '0');                      // VFO A
  EXPECT_EQ(radio.Send("IF0;"), "?;");
}

TEST(RadiosimKenwood, VfoBModeAndAttenuator) {
  Radio radio;
  RunTextSteps(radio, {
                          {"FN1;FR1;", ""},
                          {"FR;", "FR1;"},
                          {"FN;", "FN1;"},
                          {"RA1;", ""},
                          {"RA;", "RA01;"},
                          {"MD3;", ""},
                          {"MD;", "MD3;"},
                          {"IF;", "IF00433000000     +000000000031000000;"},
                          {"MD8;", "?;"},
                          {"MD0;", "?;"},
                          {"RA2;", "?;"},
                          {"FR3;", "?;"},
                          {"FN0;FR0;", ""},
                          {"RA00;", ""},
                          {"IF;", "IF00145000000     +000000000040000000;"},
                      });
  EXPECT_TRUE(radio.state.vfos[1].att);
  EXPECT_FALSE(radio.state.vfos[0].att);
}

TEST(RadiosimKenwood, MemoryWriteReadRecallAndClear) {
  Radio radio;
  radio.state.MemoryAt(999) = Memory{16'255'000, Mode{5, 0}};
  RunTextSteps(radio, {
                          {"MR0012;", "MR001200000000000000000000000000000000000;"},  // empty
                          {"MW001200145678900400010;", ""},
                          {"MR0012;", "MR001200145678900400000000000000000000000;"},
                          {"MR1999;", "MR199900162550000500000000000000000000000;"},
                          {"FN2;;FR2;", ""},  // the empty command between is ignored
                          {"MC012;", ""},
                          {"MC;", "MC012;"},
                          {"FR;", "FR2;"},
                          {"IF;", "IF00145678900     +000000012042000000;"},
                          {"MW0012000000000000;", ""},  // frequency zero empties the channel
                          {"MR0012;", "MR001200000000000000000000000000000000000;"},
                          {"MR012;", "?;"},
                          {"MR01000;", "?;"},
                          {"MW099900145678900800010;", "?;"},  // no mode 8
                          {"MW0999;", "?;"},
                          {"MC1000;", "?;"},
                      });
  EXPECT_FALSE(radio.state.MemoryAt(12));
  EXPECT_EQ(radio.state.MemoryAt(999)->freq, 16'255'000);
}

TEST(RadiosimKenwood, ChannelsMapOneToOne) {
  Radio radio;
  radio.Send("MW015000433125000500010;");
  ASSERT_TRUE(radio.state.MemoryAt(150));
  EXPECT_EQ(radio.state.MemoryAt(150)->freq, 43'312'500);
  EXPECT_EQ(radio.state.MemoryAt(150)->mode, (Mode{5, 0}));
  radio.Send("MC 99;");  // a blank for the hundreds, as some models send it
  EXPECT_EQ(radio.state.selectedChannel, 99);
}

TEST(RadiosimKenwood, SignalMeterFollowsTheBandPlan) {
  Radio radio;
  radio.band.Add(Signal{14'500'000, 9, Signal::Cycle{std::chrono::milliseconds(100), std::chrono::milliseconds(100)}});
  EXPECT_EQ(radio.Send("SM;", Ms(50)), "SM0015;");
  EXPECT_EQ(radio.Send("SM0;", Ms(50)), "SM00015;");
  EXPECT_EQ(radio.Send("SM;", Ms(150)), "SM0000;");  // off: squelch closed
  EXPECT_EQ(radio.Send("SM2;"), "?;");
  radio.Send("FA00146000000;");
  EXPECT_EQ(radio.Send("SM;", Ms(50)), "SM0000;");
}

// The TS-2000's scale as Hamlib calibrates it: S1 3, S3 6, S5 9, S7 12, S9 15, S9+20 20, +40 25,
// +60 30; the S units between fall half-way, rounded up.
TEST(RadiosimKenwood, MeterScaleIsTheTs2000s) {
  const std::pair<std::optional<int>, int> table[] = {
      {std::nullopt, 0}, {0, 0}, {1, 3}, {2, 5},   {3, 6},   {4, 8},   {5, 9},
      {6, 11},           {7, 12}, {8, 14}, {9, 15}, {10, 20}, {11, 25}, {12, 30},
  };
  for (const auto& [level, reading] : table) EXPECT_EQ(KenwoodMeterReading(level), reading) << level.value_or(-1);
}

// What Hamlib's TS-2000 backend asks before switching VFO or reading the squelch, and the TS-590S
// and TS-870S backends before reading the mode.
TEST(RadiosimKenwood, StatusQueriesOfClientsAtConnect) {
  Radio radio;
  radio.band.Add(Signal{14'652'000, 5, std::nullopt});
  RunTextSteps(radio, {
                          {"SA;", "SA0000000        ;"},  // satellite mode off, no memory name
                          {"SA0000000;", ""},
                          {"SA1000000;", "?;"},  // no satellite mode here
                          {"BY;", "BY00;"},      // main receiver's squelch closed, no sub receiver
                          {"FA00146520000;", ""},
                          {"BY;", "BY10;"},
                          {"BY0;", "?;"},
                          {"PS;", "PS1;"},
                          {"PS1;", ""},
                          {"PS0;", "?;"},  // it stays on
                          {"AI;", "AI0;"},
                          {"AI0;", ""},
                          {"AI2;", "?;"},  // no auto-information
                          {"FW;", "FW0000;"},
                          {"FW0500;", ""},
                          {"FW;", "FW0500;"},
                          {"FW50;", "?;"},
                          {"DA;", "DA0;"},
                          {"DA1;", ""},
                          {"DA;", "DA1;"},
                          {"DA2;", "?;"},
                      });
}

TEST(RadiosimKenwood, UnknownAndMalformedCommandsGetAQuestionMark) {
  Radio radio;
  RunTextSteps(radio, {
                          {"XX;", "?;"},
                          {"F;", "?;"},
                          {"fa;", "?;"},
                          {"ID;", "ID019;"},
                          {";;;", ""},
                          {"\r\nFA;\r\n", "FA00145000000;"},
                      });
}

TEST(RadiosimKenwood, CommandsInPiecesAndOverlongRubbish) {
  Radio radio;
  EXPECT_EQ(radio.Send("F"), "");
  EXPECT_EQ(radio.Send("A;I"), "FA00145000000;");
  EXPECT_EQ(radio.Send("F;"), "IF00145000000     +000000000040000000;");
  EXPECT_EQ(radio.Send(std::string(500, 'X')), "");  // never a terminator: dropped, no answer
  EXPECT_EQ(radio.Send("X;FA;"), "FA00145000000;");   // the rest of the rubbish ends at its ";"
}

TEST(RadiosimKenwood, RejectFaultAnswersQuestionMarkWithoutCarryingOut) {
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--protocol", "kenwood", "--link", "/tmp/x", "--fault", "reject:fa"}, options, error));
  const auto made = MakeRadio(options, error);
  ASSERT_TRUE(made) << error;
  Simulator simulator(*made->protocol, made->faults, false);
  auto send = [&](std::string_view text) { return test::SentText(simulator.Receive(Bytes(text.begin(), text.end()), Elapsed{0})); };
  EXPECT_EQ(send("FA00146000000;"), "?;");
  EXPECT_EQ(send("FA;"), "?;");
  EXPECT_EQ(send("FB;"), "FB00145000000;");
  EXPECT_EQ(made->state.vfos[0].freq, 14'500'000);
}

}  // namespace
}  // namespace sv::radiosim
