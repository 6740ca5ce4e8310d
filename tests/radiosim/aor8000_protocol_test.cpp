// The AOR8000 radio: lines of two-letter fields; reports end with a blank, CR and LF.

#include "radiosim/aor8000_protocol.h"

#include <gtest/gtest.h>

#include "radiosim/options.h"
#include "radiosim/radio.h"
#include "test_util.h"

namespace sv::radiosim {
namespace {

using test::Ms;
using test::RunTextSteps;
using Radio = test::TextRadio<Aor8000Protocol>;

TEST(RadiosimAor8000, BothVfosReadAndTuned) {
  Radio radio;
  RunTextSteps(radio, {
                          {"VA \r\n", "VA0145000000 ST012500 AU0 MD1 AT0 \r\n"},
                          {"VB \r\n", "VB0433000000 ST012500 AU0 MD2 AT0 \r\n"},
                          {"VA0145678900 ST000012 AU0 MD0 AT0 \r\n", "\r\n"},
                          {"VA \r\n", "VA0145678900 ST000012 AU0 MD0 AT0 \r\n"},
                          {"VB0146520000 ST012500 AU0 MD1 AT1 \r\n", "\r\n"},
                          {"VB\r", "VB0146520000 ST012500 AU0 MD1 AT1 \r\n"},
                          {"RF162.55 MD2\r", "\r\n"},  // megahertz with a point, on the VFO in use
                          {"RF\r", "RF0162550000 ST012500 AU0 MD2 AT1 \r\n"},
                          {"MD\r", "MD2 \r\n"},
                          {"AT0\r", "\r\n"},
                          {"AT\r", "AT0 \r\n"},
                      });
  EXPECT_EQ(radio.state.selectedVfo, 1);
  EXPECT_EQ(radio.state.vfos[0].freq, 14'567'890);
}

TEST(RadiosimAor8000, RefusesWhatItCannotDo) {
  Radio radio;
  RunTextSteps(radio, {
                          {"VA3000000000\r", "?\r\n"},  // outside the range
                          {"MD6\r", "?\r\n"},
                          {"AT2\r", "?\r\n"},
                          {"ZZ\r", "?\r\n"},
                          {"MRK00\r", "?\r\n"},
                          {"MRA50\r", "?\r\n"},
                          {"X\r", "?\r\n"},
                          {"\r\n   \r\n", ""},
                      });
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
}

TEST(RadiosimAor8000, LetteredBanksOfFifty) {
  const std::pair<int, const char*> table[] = {{0, "A00"}, {5, "A05"}, {49, "A49"}, {50, "a00"}, {100, "B00"},
                                               {150, "b00"}, {999, "j49"}};
  for (const auto& [channel, name] : table) {
    EXPECT_EQ(Aor8000ChannelName(channel), name);
    EXPECT_EQ(Aor8000ChannelNamed(name), channel);
  }
  EXPECT_FALSE(Aor8000ChannelName(1000));
  EXPECT_FALSE(Aor8000ChannelNamed("a50"));
  EXPECT_FALSE(Aor8000ChannelNamed("K00"));
  EXPECT_FALSE(Aor8000ChannelNamed("A5"));
}

TEST(RadiosimAor8000, MemoryWriteReadAndClearSequence) {
  Radio radio;
  RunTextSteps(radio, {
                          {"MRA05 \r\n", "--- \r\n"},
                          {"MXA05 MP1 RF0145678900 ST000050 MD0 AT0 TMAIRPORT \r\n", "\r\n"},
                          {"MRA05 \r\n", "MXA05 MP0 RF0145678900 ST000050 AU0 MD0 AT0 TM \r\n"},
                          {"MXa00 MP0 RF0043312500 ST000050 MD2 AT1 TMTWO WORD \r\n", "\r\n"},
                          {"MRa00 \r\n", "MXa00 MP0 RF0043312500 ST000050 AU0 MD2 AT1 TM \r\n"},
                          {"VA \r\n", "VA0145000000 ST012500 AU0 MD1 AT0 \r\n"},
                          // The clear sequence: fixed values written first, then MQ empties the channel.
                          {"MXA05 MP0 RF0000100000 ST000050 MD0 AT0 \r\n    MQ \r\n", "\r\n\r\n"},
                          {"MRA05 \r\n", "--- \r\n"},
                          {"MRa00 \r\n", "MXa00 MP0 RF0043312500 ST000050 AU0 MD2 AT1 TM \r\n"},
                          {"MXj49 MP0 RF9999999999 MD0\r\n", "?\r\n"},  // outside the range: not written
                      });
  EXPECT_FALSE(radio.state.MemoryAt(5));
  ASSERT_TRUE(radio.state.MemoryAt(50));
  EXPECT_EQ(radio.state.MemoryAt(50)->freq, 4'331'250);
  EXPECT_TRUE(radio.state.MemoryAt(50)->att);
  EXPECT_FALSE(radio.state.MemoryAt(999));
}

TEST(RadiosimAor8000, RecallShowsTheChannel) {
  Radio radio;
  radio.state.MemoryAt(150) = Memory{16'255'000, Mode{2, 0}};
  radio.band.Add(Signal{16'255'000, 4, std::nullopt});
  EXPECT_EQ(radio.Send("MRb00\r\n"), "MXb00 MP0 RF0162550000 ST012500 AU0 MD2 AT0 TM \r\n");
  EXPECT_EQ(radio.Send("LM\r\n"), "LM40 \r\n");  // the channel on show carries the signal
  EXPECT_EQ(radio.Send("VA\r\n"), "VA0145000000 ST012500 AU0 MD1 AT0 \r\n");
  EXPECT_EQ(radio.Send("LM\r\n"), "LM80 \r\n");
}

TEST(RadiosimAor8000, LevelMeterFollowsTheBandPlan) {
  Radio radio;
  radio.band.Add(Signal{14'500'000, 9, Signal::Cycle{std::chrono::milliseconds(100), std::chrono::milliseconds(100)}});
  EXPECT_EQ(radio.Send("LM \r\n", Ms(10)), "LM7F \r\n");
  EXPECT_EQ(radio.Send("LM \r\n", Ms(110)), "LM80 \r\n");
}

// Hamlib's AR8000 calibration: -60 dB at 00 to +60 dB at FF, so 12.75 a 6 dB S unit and S9 at the
// top of the seven bits beside the squelch bit; stronger signals read S9 too.
TEST(RadiosimAor8000, MeterScaleEndsAtS9) {
  const std::pair<std::optional<int>, int> table[] = {
      {std::nullopt, 0x80}, {0, 13},  {1, 26},  {2, 38},  {3, 51},   {4, 64},   {5, 77},
      {6, 89},              {7, 102}, {8, 115}, {9, 127}, {10, 127}, {12, 127},
  };
  for (const auto& [level, reading] : table) EXPECT_EQ(Aor8000MeterReading(level), reading) << level.value_or(-1);
}

// RX starts with the command that puts the radio in the mode it is in, as Hamlib's AR8000 backend
// reads the frequency and the VFO from it.
TEST(RadiosimAor8000, ReceiveReportNamesWhatIsInUse) {
  Radio radio;
  radio.state.MemoryAt(5) = Memory{16'255'000, Mode{2, 0}};
  RunTextSteps(radio, {
                          {"RX\r", "VF VA0145000000 ST012500 AU0 MD1 AT0 \r\n"},
                          {"VB0433125000\r", "\r\n"},
                          {"RX\r", "VF VB0433125000 ST012500 AU0 MD2 AT0 \r\n"},
                          {"MRA05\r", "MXA05 MP0 RF0162550000 ST012500 AU0 MD2 AT0 TM \r\n"},
                          {"RX\r", "MR MXA05 MP0 RF0162550000 ST012500 AU0 MD2 AT0 TM \r\n"},
                          {"RX1\r", "?\r\n"},
                          {"EX\r", "\r\n"},  // the end of remote control
                      });
}

// A bare MR is the radio's MR key: memory mode on the channel last selected (Hamlib's AR8000
// backend sends it for "V MEM"), then back to the VFO with VA.
TEST(RadiosimAor8000, BareMrShowsTheLastSelectedChannel) {
  Radio radio;
  radio.state.MemoryAt(5) = Memory{16'255'000, Mode{2, 0}};
  RunTextSteps(radio, {
                          {"MR\r", "--- \r\n"},  // channel 0 at start, empty
                          {"RX\r", "MR --- \r\n"},
                          {"MRA05\r", "MXA05 MP0 RF0162550000 ST012500 AU0 MD2 AT0 TM \r\n"},
                          {"VA\r", "VA0145000000 ST012500 AU0 MD1 AT0 \r\n"},
                          {"RX\r", "VF VA0145000000 ST012500 AU0 MD1 AT0 \r\n"},
                          {"MR \r\n", "MXA05 MP0 RF0162550000 ST012500 AU0 MD2 AT0 TM \r\n"},
                          {"RX\r", "MR MXA05 MP0 RF0162550000 ST012500 AU0 MD2 AT0 TM \r\n"},
                      });
}

TEST(RadiosimAor8000, LinesInPiecesAndOverlongRubbish) {
  Radio radio;
  EXPECT_EQ(radio.Send("V"), "");
  EXPECT_EQ(radio.Send("A \r"), "VA0145000000 ST012500 AU0 MD1 AT0 \r\n");
  EXPECT_EQ(radio.Send(std::string(1000, 'Q')), "");
  EXPECT_EQ(radio.Send("Q\r\nLM\r\n"), "LM80 \r\n");
}

TEST(RadiosimAor8000, RejectFaultNamesTheFirstField) {
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--protocol", "aor8000", "--link", "/tmp/x", "--fault", "reject:MX"}, options, error));
  const auto made = MakeRadio(options, error);
  ASSERT_TRUE(made) << error;
  Simulator simulator(*made->protocol, made->faults, false);
  auto send = [&](std::string_view text) { return test::SentText(simulator.Receive(Bytes(text.begin(), text.end()), Elapsed{0})); };
  EXPECT_EQ(send("MXA05 MP0 RF0145678900 MD0 AT0 \r\n"), "?\r\n");
  EXPECT_FALSE(made->state.MemoryAt(5));
  EXPECT_EQ(send("MRA05 \r\n"), "--- \r\n");
}

}  // namespace
}  // namespace sv::radiosim
