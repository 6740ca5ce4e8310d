// The CI-V radio: frames in, bytes on the line out (echo first, then the reply).

#include "radiosim/civ_protocol.h"

#include <gtest/gtest.h>

#include <random>

#include "radiosim/simulator.h"
#include "test_util.h"

namespace sv::radiosim {
namespace {

using test::Hex;
using test::Ms;

class CivRadio {
 public:
  explicit CivRadio(CivVariant variant, bool echo = true, Faults faults = {})
      : protocol(variant, 8, state, band), simulator(protocol, std::move(faults), echo) {
    state.vfos[0] = Vfo{14'500'000, Mode{0x05, 0x01}};
    state.vfos[1] = Vfo{43'300'000, Mode{0x02, 0x01}};
  }

  // Everything put on the line for `input`, as hex text.
  std::string Send(std::string_view input, Elapsed now = Elapsed{0}) {
    Bytes out;
    for (const auto& exchange : simulator.Receive(Hex(input), now)) {
      for (const auto& transmission : exchange.sent) {
        out.insert(out.end(), transmission.bytes.begin(), transmission.bytes.end());
      }
    }
    return HexText(out);
  }

  RadioState state;
  BandPlan band;
  CivProtocol protocol;
  Simulator simulator;
};

struct Step {
  const char* in;
  const char* out;
};

void RunSteps(CivRadio& radio, std::initializer_list<Step> steps) {
  for (const auto& step : steps) {
    EXPECT_EQ(radio.Send(step.in), HexText(Hex(step.out))) << "after sending " << step.in;
  }
}

TEST(RadiosimCivCodec, FrequencyIsPackedBcdLeastSignificantFirst) {
  EXPECT_EQ(HexText(civ::EncodeFreq(14'567'890)), "00 89 67 45 01");
  EXPECT_EQ(HexText(civ::EncodeFreq(0)), "00 00 00 00 00");
  EXPECT_EQ(HexText(civ::EncodeFreq(999'999'999)), "90 99 99 99 99");
  EXPECT_EQ(civ::DecodeFreq(Hex("00 89 67 45 01")), 14'567'890);
  EXPECT_EQ(civ::DecodeFreq(Hex("00 89 67 45")), 4'567'890);  // four-byte form of older radios
  EXPECT_EQ(civ::DecodeFreq(Hex("05 89 67 45 01")), 14'567'890);  // 5 Hz: half to even
  EXPECT_EQ(civ::DecodeFreq(Hex("15 89 67 45 01")), 14'567'892);
  EXPECT_EQ(civ::DecodeFreq(Hex("0A 89 67 45 01")), std::nullopt);
  EXPECT_EQ(civ::DecodeFreq(Hex("00 89 67 45 01 00")), std::nullopt);
}

TEST(RadiosimCivCodec, ChannelIsOneBcdByteBelowHundredAndTwoFromHundred) {
  EXPECT_EQ(HexText(civ::EncodeChannel(5)), "05");
  EXPECT_EQ(HexText(civ::EncodeChannel(99)), "99");
  EXPECT_EQ(HexText(civ::EncodeChannel(100)), "01 00");
  EXPECT_EQ(HexText(civ::EncodeChannel(123)), "01 23");
  EXPECT_EQ(civ::DecodeChannel(Hex("99")), 99);
  EXPECT_EQ(civ::DecodeChannel(Hex("01 00")), 100);
  EXPECT_EQ(civ::DecodeChannel(Hex("09 99")), 999);
  EXPECT_EQ(civ::DecodeChannel(Hex("1A")), std::nullopt);
  EXPECT_EQ(civ::DecodeChannel(Hex("")), std::nullopt);
}

TEST(RadiosimCivProtocol, ReadsFrequencyAndModeAfterTheEcho) {
  CivRadio radio(CivVariant::Icom);
  RunSteps(radio, {
                      {"FE FE 08 00 03 FD", "FE FE 08 00 03 FD  FE FE 00 08 03 00 00 00 45 01 FD"},
                      {"FE FE 08 00 04 FD", "FE FE 08 00 04 FD  FE FE 00 08 04 05 01 FD"},
                  });
}

TEST(RadiosimCivProtocol, SetsFrequencyAndReadsItBack) {
  CivRadio radio(CivVariant::Icom);
  RunSteps(radio,
           {
               {"FE FE 08 00 05 00 89 67 45 01 FD", "FE FE 08 00 05 00 89 67 45 01 FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 03 FD", "FE FE 08 00 03 FD  FE FE 00 08 03 00 89 67 45 01 FD"},
           });
  EXPECT_EQ(radio.state.vfos[0].freq, 14'567'890);
}

TEST(RadiosimCivProtocol, RefusesFrequenciesOutOfRangeOrNotBcd) {
  CivRadio radio(CivVariant::Icom);
  RunSteps(radio, {
                      // 2500 MHz is above the default 1999.99999 MHz
                      {"FE FE 08 00 05 00 00 00 00 25 FD", "FE FE 08 00 05 00 00 00 00 25 FD  FE FE 00 08 FA FD"},
                      // 0.05 MHz is below 0.1 MHz
                      {"FE FE 08 00 05 00 00 05 00 00 FD", "FE FE 08 00 05 00 00 05 00 00 FD  FE FE 00 08 FA FD"},
                      {"FE FE 08 00 05 00 8A 67 45 01 FD", "FE FE 08 00 05 00 8A 67 45 01 FD  FE FE 00 08 FA FD"},
                      {"FE FE 08 00 05 FD", "FE FE 08 00 05 FD  FE FE 00 08 FA FD"},
                  });
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
}

TEST(RadiosimCivProtocol, SetsModeWithOrWithoutFilter) {
  CivRadio radio(CivVariant::Icom);
  RunSteps(radio, {
                      {"FE FE 08 00 06 05 02 FD", "FE FE 08 00 06 05 02 FD  FE FE 00 08 FB FD"},
                      {"FE FE 08 00 04 FD", "FE FE 08 00 04 FD  FE FE 00 08 04 05 02 FD"},
                      {"FE FE 08 00 06 05 00 FD", "FE FE 08 00 06 05 00 FD  FE FE 00 08 FB FD"},
                      {"FE FE 08 00 04 FD", "FE FE 08 00 04 FD  FE FE 00 08 04 05 00 FD"},
                      // A lone mode byte gives the normal filter, 01.
                      {"FE FE 08 00 06 02 FD", "FE FE 08 00 06 02 FD  FE FE 00 08 FB FD"},
                      {"FE FE 08 00 04 FD", "FE FE 08 00 04 FD  FE FE 00 08 04 02 01 FD"},
                      {"FE FE 08 00 06 07 FD", "FE FE 08 00 06 07 FD  FE FE 00 08 FA FD"},
                      {"FE FE 08 00 06 05 04 FD", "FE FE 08 00 06 05 04 FD  FE FE 00 08 FA FD"},
                      {"FE FE 08 00 06 FD", "FE FE 08 00 06 FD  FE FE 00 08 FA FD"},
                  });
  EXPECT_EQ(radio.state.vfos[0].mode, (Mode{0x02, 0x01}));
}

TEST(RadiosimCivProtocol, ModeNamesFollowTheProgramsModeTable) {
  CivRadio radio(CivVariant::Icom);
  const std::pair<const char*, Mode> expected[] = {
      {"LSB", {0x00, 0x01}}, {"USB", {0x01, 0x01}}, {"AM", {0x02, 0x01}},
      {"CW", {0x03, 0x01}},  {"FSK", {0x04, 0x01}}, {"FM", {0x05, 0x01}},
      {"FMN", {0x05, 0x02}}, {"FMW", {0x05, 0x01}}, {"SSB", {0x05, 0x00}},
  };
  for (const auto& [name, mode] : expected) EXPECT_EQ(radio.protocol.ModeNamed(name), mode) << name;
  EXPECT_EQ(radio.protocol.ModeNamed("fmn"), (Mode{0x05, 0x02}));
  EXPECT_EQ(radio.protocol.ModeNamed("DV"), std::nullopt);
}

TEST(RadiosimCivProtocol, SelectsVfoAOrB) {
  CivRadio radio(CivVariant::Icom);
  RunSteps(radio, {
                      {"FE FE 08 00 07 01 FD", "FE FE 08 00 07 01 FD  FE FE 00 08 FB FD"},
                      {"FE FE 08 00 03 FD", "FE FE 08 00 03 FD  FE FE 00 08 03 00 00 00 33 04 FD"},
                      {"FE FE 08 00 04 FD", "FE FE 08 00 04 FD  FE FE 00 08 04 02 01 FD"},
                      {"FE FE 08 00 07 00 FD", "FE FE 08 00 07 00 FD  FE FE 00 08 FB FD"},
                      {"FE FE 08 00 03 FD", "FE FE 08 00 03 FD  FE FE 00 08 03 00 00 00 45 01 FD"},
                      {"FE FE 08 00 07 02 FD", "FE FE 08 00 07 02 FD  FE FE 00 08 FA FD"},
                  });
  EXPECT_EQ(radio.state.selectedVfo, 0);
}

TEST(RadiosimCivProtocol, SetFrequencyActsOnTheSelectedVfo) {
  CivRadio radio(CivVariant::Icom);
  radio.Send("FE FE 08 00 07 01 FD");
  radio.Send("FE FE 08 00 05 00 00 50 46 01 FD");
  EXPECT_EQ(radio.state.vfos[1].freq, 14'650'000);
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
}

TEST(RadiosimCivProtocol, MemoryWriteRecallAndClear) {
  CivRadio radio(CivVariant::Icom);
  RunSteps(radio,
           {
               {"FE FE 08 00 08 99 FD", "FE FE 08 00 08 99 FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 05 00 00 20 46 01 FD", "FE FE 08 00 05 00 00 20 46 01 FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 06 05 02 FD", "FE FE 08 00 06 05 02 FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 09 FD", "FE FE 08 00 09 FD  FE FE 00 08 FB FD"},
               // Channel 100 is empty: recalling it leaves the VFO blank.
               {"FE FE 08 00 08 01 00 FD", "FE FE 08 00 08 01 00 FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 0A FD", "FE FE 08 00 0A FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 03 FD", "FE FE 08 00 03 FD  FE FE 00 08 03 00 00 00 00 00 FD"},
               // A blank VFO cannot be stored.
               {"FE FE 08 00 09 FD", "FE FE 08 00 09 FD  FE FE 00 08 FA FD"},
               // Channel 99 holds what was written.
               {"FE FE 08 00 08 99 FD", "FE FE 08 00 08 99 FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 0A FD", "FE FE 08 00 0A FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 03 FD", "FE FE 08 00 03 FD  FE FE 00 08 03 00 00 20 46 01 FD"},
               {"FE FE 08 00 04 FD", "FE FE 08 00 04 FD  FE FE 00 08 04 05 02 FD"},
               {"FE FE 08 00 0B FD", "FE FE 08 00 0B FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 0A FD", "FE FE 08 00 0A FD  FE FE 00 08 FB FD"},
               {"FE FE 08 00 03 FD", "FE FE 08 00 03 FD  FE FE 00 08 03 00 00 00 00 00 FD"},
           });
  EXPECT_FALSE(radio.state.memories[99].has_value());
}

// 1A 00: the contents of a channel named by two BCD bytes, read and written whole, as the IC-R75
// lays them out: select flag, frequency, mode, filter, attenuator (00 / 20), preamp, antenna and an
// eight-character name; FF alone for an empty channel.
TEST(RadiosimCivProtocol, MemoryContentsReadAndWrittenWhole) {
  CivRadio radio(CivVariant::Icom, false);
  radio.state.MemoryAt(1) = Memory{14'652'000, Mode{0x05, 0x01}, true};
  const char* const name = "20 20 20 20 20 20 20 20";
  RunSteps(radio, {
                      {"FE FE 08 00 1A 00 00 01 FD",
                       (std::string("FE FE 00 08 1A 00 00 01 00 00 00 52 46 01 05 01 20 00 00 ") + name + " FD").c_str()},
                      {"FE FE 08 00 1A 00 00 02 FD", "FE FE 00 08 1A 00 00 02 FF FD"},
                      {(std::string("FE FE 08 00 1A 00 01 23 00 00 50 12 33 04 02 01 00 00 00 ") + name + " FD").c_str(),
                       "FE FE 00 08 FB FD"},
                      {"FE FE 08 00 1A 00 00 01 FF FD", "FE FE 00 08 FB FD"},  // emptied
                      {"FE FE 08 00 1A 00 00 01 FD", "FE FE 00 08 1A 00 00 01 FF FD"},
                      {"FE FE 08 00 1A 00 10 00 FD", "FE FE 00 08 FA FD"},  // no channel 1000
                      {"FE FE 08 00 1A 00 00 0A FD", "FE FE 00 08 FA FD"},  // not BCD
                      {"FE FE 08 00 1A 00 00 03 00 FD", "FE FE 00 08 FA FD"},  // contents cut short
                      {"FE FE 08 00 1A 01 FD", "FE FE 00 08 FA FD"},
                  });
  ASSERT_TRUE(radio.state.MemoryAt(123));
  EXPECT_EQ(*radio.state.MemoryAt(123), (Memory{43'312'500, Mode{0x02, 0x01}, false}));
  EXPECT_FALSE(radio.state.MemoryAt(1));

  CivRadio opto(CivVariant::Opto, false);
  EXPECT_EQ(opto.Send("FE FE 08 00 1A 00 00 01 FD"), "FE FE 00 08 FA FD");
}

TEST(RadiosimCivProtocol, ChannelNinetyNineIsOneByteAndHundredTwo) {
  CivRadio radio(CivVariant::Icom);
  radio.Send("FE FE 08 00 08 99 FD");
  EXPECT_EQ(radio.state.selectedChannel, 99);
  radio.Send("FE FE 08 00 08 01 00 FD");
  EXPECT_EQ(radio.state.selectedChannel, 100);
  radio.Send("FE FE 08 00 08 09 99 FD");
  EXPECT_EQ(radio.state.selectedChannel, 999);
  radio.Send("FE FE 08 00 08 01 23 FD");
  EXPECT_EQ(radio.state.selectedChannel, 123);
  RunSteps(radio, {
                      {"FE FE 08 00 08 10 00 FD", "FE FE 08 00 08 10 00 FD  FE FE 00 08 FA FD"},
                      {"FE FE 08 00 08 1A FD", "FE FE 08 00 08 1A FD  FE FE 00 08 FA FD"},
                      {"FE FE 08 00 08 00 01 00 FD", "FE FE 08 00 08 00 01 00 FD  FE FE 00 08 FA FD"},
                  });
  EXPECT_EQ(radio.state.selectedChannel, 123);
}

TEST(RadiosimCivProtocol, WritesIntoTheSelectedChannelOnly) {
  CivRadio radio(CivVariant::Icom);
  radio.Send("FE FE 08 00 08 02 50 FD");
  radio.Send("FE FE 08 00 09 FD");
  ASSERT_TRUE(radio.state.memories[250].has_value());
  EXPECT_EQ(radio.state.memories[250]->freq, 14'500'000);
  EXPECT_FALSE(radio.state.memories[0].has_value());
}

TEST(RadiosimCivProtocol, OtherAddressesAreEchoedButNotAnswered) {
  CivRadio radio(CivVariant::Icom);
  RunSteps(radio, {
                      {"FE FE 09 00 03 FD", "FE FE 09 00 03 FD"},
                      {"FE FE 00 08 FB FD", "FE FE 00 08 FB FD"},
                      {"FE FE 08 FD", "FE FE 08 FD"},
                  });
}

TEST(RadiosimCivProtocol, RepliesToTheSendersAddress) {
  CivRadio radio(CivVariant::Icom);
  RunSteps(radio, {{"FE FE 08 E0 04 FD", "FE FE 08 E0 04 FD  FE FE E0 08 04 05 01 FD"}});
}

TEST(RadiosimCivProtocol, UnknownCommandsAndOptoCommandsOnIcomAreRejected) {
  CivRadio radio(CivVariant::Icom);
  RunSteps(radio, {
                      {"FE FE 08 00 1C 00 FD", "FE FE 08 00 1C 00 FD  FE FE 00 08 FA FD"},
                      {"FE FE 08 00 15 FD", "FE FE 08 00 15 FD  FE FE 00 08 FA FD"},
                      {"FE FE 08 00 7F FD", "FE FE 08 00 7F FD  FE FE 00 08 FA FD"},
                      {"FE FE 08 00 03 00 FD", "FE FE 08 00 03 00 FD  FE FE 00 08 FA FD"},
                  });
}

TEST(RadiosimCivProtocol, NoEchoLeavesOnlyTheReply) {
  CivRadio radio(CivVariant::Icom, /*echo=*/false);
  RunSteps(radio, {
                      {"FE FE 08 00 03 FD", "FE FE 00 08 03 00 00 00 45 01 FD"},
                      {"FE FE 09 00 03 FD", ""},
                  });
}

TEST(RadiosimOptoProtocol, StartCommandIsAccepted) {
  CivRadio radio(CivVariant::Opto);
  RunSteps(radio, {
                      {"FE FE 08 00 7F FD", "FE FE 08 00 7F FD  FE FE 00 08 FB FD"},
                      {"FE FE 08 00 7F 02 FD", "FE FE 08 00 7F 02 FD  FE FE 00 08 FB FD"},
                  });
}

TEST(RadiosimCivProtocol, SquelchAndLevelQueriesOnBothVariants) {
  for (const auto variant : {CivVariant::Icom, CivVariant::Opto}) {
    CivRadio radio(variant);
    radio.band.Add(Signal{14'500'000, 9, std::nullopt});
    RunSteps(radio, {
                        {"FE FE 08 00 15 01 FD", "FE FE 08 00 15 01 FD  FE FE 00 08 15 01 01 FD"},
                        {"FE FE 08 00 15 02 FD", "FE FE 08 00 15 02 FD  FE FE 00 08 15 02 01 20 FD"},
                        {"FE FE 08 00 15 FD", "FE FE 08 00 15 FD  FE FE 00 08 FA FD"},
                        {"FE FE 08 00 15 03 FD", "FE FE 08 00 15 03 FD  FE FE 00 08 FA FD"},
                        {"FE FE 08 00 15 01 01 FD", "FE FE 08 00 15 01 01 FD  FE FE 00 08 FA FD"},
                        // Off the signal's frequency the squelch is closed and the meter at zero.
                        {"FE FE 08 00 05 10 00 50 14 00 FD", "FE FE 08 00 05 10 00 50 14 00 FD  FE FE 00 08 FB FD"},
                        {"FE FE 08 00 15 01 FD", "FE FE 08 00 15 01 FD  FE FE 00 08 15 01 00 FD"},
                        {"FE FE 08 00 15 02 FD", "FE FE 08 00 15 02 FD  FE FE 00 08 15 02 00 00 FD"},
                    });
  }
}

TEST(RadiosimCivProtocol, MeterReadingIsBcdUpTo255) {
  const std::pair<int, int> table[] = {{0, 0}, {1, 13}, {5, 67}, {9, 120}, {10, 160}, {12, 240}};
  for (const auto& [level, reading] : table) EXPECT_EQ(CivMeterReading(level), reading) << level;
  CivRadio radio(CivVariant::Icom, /*echo=*/false);
  radio.band.Add(Signal{14'500'000, 12, std::nullopt});
  EXPECT_EQ(radio.Send("FE FE 08 00 15 02 FD"), "FE FE 00 08 15 02 02 40 FD");
}

TEST(RadiosimOptoProtocol, SquelchFollowsTheTunedVfo) {
  CivRadio radio(CivVariant::Opto);
  radio.band.Add(Signal{43'300'000, 3, std::nullopt});  // VFO B's frequency
  EXPECT_EQ(radio.Send("FE FE 08 00 15 01 FD"), "FE FE 08 00 15 01 FD FE FE 00 08 15 01 00 FD");
  radio.Send("FE FE 08 00 07 01 FD");
  EXPECT_EQ(radio.Send("FE FE 08 00 15 01 FD"), "FE FE 08 00 15 01 FD FE FE 00 08 15 01 01 FD");
}

TEST(RadiosimOptoProtocol, SquelchFollowsTheSignalsOnOffCycle) {
  CivRadio radio(CivVariant::Opto, /*echo=*/false);
  radio.band.Add(Signal{14'500'000, 9, Signal::Cycle{std::chrono::milliseconds(100),
                                                     std::chrono::milliseconds(50)}});
  const std::string open = "FE FE 00 08 15 01 01 FD";
  const std::string closed = "FE FE 00 08 15 01 00 FD";
  const std::pair<long long, const std::string*> expected[] = {
      {0, &open},   {99, &open},    {100, &closed}, {149, &closed},
      {150, &open}, {249, &open},   {250, &closed}, {1500, &open},
  };
  for (const auto& [at, reply] : expected) {
    EXPECT_EQ(radio.Send("FE FE 08 00 15 01 FD", Ms(at)), *reply) << "at " << at << " ms";
  }
}

TEST(RadiosimCivProtocol, WideFmIsAccepted) {
  CivRadio radio(CivVariant::Icom, /*echo=*/false);
  RunSteps(radio, {
                      {"FE FE 08 00 06 06 FD", "FE FE 00 08 FB FD"},
                      {"FE FE 08 00 04 FD", "FE FE 00 08 04 06 01 FD"},
                      {"FE FE 08 00 06 07 FD", "FE FE 00 08 FA FD"},
                  });
  EXPECT_EQ(radio.protocol.ModeNamed("wfm"), (Mode{0x06, 0x01}));
  EXPECT_EQ(radio.protocol.ModeName(Mode{0x06, 0x01}), "WFM");
}

TEST(RadiosimCivProtocol, BareSelectMemorySwitchesReadsToTheChannel) {
  CivRadio radio(CivVariant::Icom, /*echo=*/false);
  radio.state.MemoryAt(12) = Memory{14'652'000, Mode{0x02, 0x01}};
  RunSteps(radio, {
                      {"FE FE 08 00 08 12 FD", "FE FE 00 08 FB FD"},  // selects, still in VFO mode
                      {"FE FE 08 00 03 FD", "FE FE 00 08 03 00 00 00 45 01 FD"},
                      {"FE FE 08 00 08 FD", "FE FE 00 08 FB FD"},  // memory mode
                      {"FE FE 08 00 03 FD", "FE FE 00 08 03 00 00 52 46 01 FD"},
                      {"FE FE 08 00 04 FD", "FE FE 00 08 04 02 01 FD"},
                      {"FE FE 08 00 08 13 FD", "FE FE 00 08 FB FD"},  // an empty channel reads as zeros
                      {"FE FE 08 00 03 FD", "FE FE 00 08 03 00 00 00 00 00 FD"},
                      {"FE FE 08 00 07 00 FD", "FE FE 00 08 FB FD"},  // back to the VFO
                      {"FE FE 08 00 03 FD", "FE FE 00 08 03 00 00 00 45 01 FD"},
                  });
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
}

TEST(RadiosimCivProtocol, TransceiveAnnouncesEachNewFrequencyToAll) {
  RadioState state;
  BandPlan band;
  CivProtocol protocol(CivVariant::Icom, 8, state, band, /*transceive=*/true);
  Simulator simulator(protocol, {}, false);
  state.vfos[0] = Vfo{14'500'000, Mode{0x05, 0x01}};
  state.vfos[1] = Vfo{43'300'000, Mode{0x02, 0x01}};
  auto send = [&](std::string_view hex) {
    std::vector<std::string> lines;
    for (const auto& exchange : simulator.Receive(Hex(hex), Elapsed{0})) {
      for (const auto& transmission : exchange.sent) lines.push_back(HexText(transmission.bytes));
    }
    return lines;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(send("FE FE 08 00 05 00 00 52 46 01 FD"),
            (Lines{"FE FE 00 08 FB FD", "FE FE 00 08 00 00 00 52 46 01 FD"}));
  EXPECT_EQ(send("FE FE 08 00 05 00 00 52 46 01 FD"), (Lines{"FE FE 00 08 FB FD"}));  // no change
  EXPECT_EQ(send("FE FE 08 00 07 01 FD"), (Lines{"FE FE 00 08 FB FD", "FE FE 00 08 00 00 00 00 33 04 FD"}));
  EXPECT_EQ(send("FE FE 08 00 06 02 FD"), (Lines{"FE FE 00 08 FB FD"}));
  EXPECT_EQ(send("FE FE 08 00 05 00 00 00 00 30 FD"), (Lines{"FE FE 00 08 FA FD"}));  // refused: no change

  // Without transceive the radio keeps quiet.
  CivRadio quiet(CivVariant::Icom, /*echo=*/false);
  EXPECT_EQ(quiet.Send("FE FE 08 00 05 00 00 52 46 01 FD"), "FE FE 00 08 FB FD");
}

TEST(RadiosimCivFraming, ResynchronisesAfterGarbage) {
  CivRadio radio(CivVariant::Icom, /*echo=*/false);
  const std::string freq = "FE FE 00 08 03 00 00 00 45 01 FD";
  EXPECT_EQ(radio.Send("00 11 FD 7E FE FE 08 00 03 FD"), freq);
  EXPECT_EQ(radio.Send("FE 00 FE FE 08 00 03 FD"), freq);
  // A frame cut short by the next preamble is dropped; the next one is answered.
  EXPECT_EQ(radio.Send("FE FE 08 00 05 00 89 FE FE 08 00 03 FD"), freq);
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
}

TEST(RadiosimCivFraming, DropsOverlongFrames) {
  CivRadio radio(CivVariant::Icom, /*echo=*/false);
  std::string overlong = "FE FE 08 00 05";
  for (int i = 0; i < 40; ++i) overlong += " 01";
  overlong += " FD";
  EXPECT_EQ(radio.Send(overlong), "");
  EXPECT_EQ(radio.Send("FE FE 08 00 03 FD"), "FE FE 00 08 03 00 00 00 45 01 FD");
}

TEST(RadiosimCivFraming, LongerPreambleIsEchoedAsSent) {
  CivRadio radio(CivVariant::Icom);
  EXPECT_EQ(radio.Send("FE FE FE 08 00 03 FD"),
            "FE FE FE 08 00 03 FD FE FE 00 08 03 00 00 00 45 01 FD");
}

TEST(RadiosimCivFraming, FramesArriveInPieces) {
  CivRadio radio(CivVariant::Icom, /*echo=*/false);
  const Bytes frame = Hex("FE FE 08 00 03 FD");
  std::string out;
  for (std::uint8_t byte : frame) out += radio.Send(HexText(std::span<const std::uint8_t>(&byte, 1)));
  EXPECT_EQ(out, "FE FE 00 08 03 00 00 00 45 01 FD");
  EXPECT_EQ(radio.Send("FE FE 08 00 03 FD FE FE 08 00 04 FD"),
            "FE FE 00 08 03 00 00 00 45 01 FD FE FE 00 08 04 05 01 FD");
}

TEST(RadiosimCivFraming, SurvivesRandomBytes) {
  CivRadio radio(CivVariant::Opto, /*echo=*/false);
  std::mt19937 random(1234);
  for (int round = 0; round < 200; ++round) {
    Bytes noise(1 + random() % 100);
    for (auto& byte : noise) {
      const auto pick = random() % 8;
      byte = pick == 0 ? 0xFE : pick == 1 ? 0xFD : static_cast<std::uint8_t>(random());
    }
    radio.simulator.Receive(noise, Elapsed{0});
    EXPECT_EQ(radio.Send("FE FE 08 00 7F FD"), "FE FE 00 08 FB FD") << "round " << round;
  }
}

}  // namespace
}  // namespace sv::radiosim
