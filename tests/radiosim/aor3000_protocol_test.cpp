// The AOR3000 radio: lines ended by CR, a letter taking the number typed before it, ">" after each.

#include "radiosim/aor3000_protocol.h"

#include <gtest/gtest.h>

#include "radiosim/options.h"
#include "radiosim/radio.h"
#include "test_util.h"

namespace sv::radiosim {
namespace {

using test::Ms;
using test::RunTextSteps;
using Radio = test::TextRadio<Aor3000Protocol>;

TEST(RadiosimAor3000, StateLineAndTuning) {
  Radio radio;
  RunTextSteps(radio, {
                          {"D\r", "J0XZ01250Y014500000 Q\r\n>"},
                          {"T  145.6789 N\r", ">"},  // attenuator off, frequency with a blank for the sign, NFM
                          {"D\r", "J0XZ01250Y014567890 Q\r\n>"},
                          {"R  100 W\r", ">"},
                          {"D\r", "J0WZ01250Y010000000 R\r\n>"},
                          {"T .5 A\r", ">"},  // below 1 MHz without the zero
                          {"D\r", "J0XZ01250Y000050000 S\r\n>"},
                          {"0.455L\r", ">"},
                          {"D\r", "J0XZ01250Y000045500 T\r\n>"},
                          {"12.5S 29.1234U\r", ">"},  // step in kHz, then USB
                          {"D\r", "J0XZ01250Y002912340 U\r\n>"},
                          {"7.05C\r", ">"},
                          {"D\r", "J0XZ01250Y000705000 V\r\n>"},
                          {"146.52\n", ">"},  // a frequency alone keeps the mode; LF ends a line too
                          {"D\r\n", "J0XZ01250Y014652000 V\r\n>"},
                      });
  EXPECT_EQ(radio.state.vfos[0].stepHz, 12'500);
}

TEST(RadiosimAor3000, RefusesWhatItCannotDo) {
  Radio radio;
  RunTextSteps(radio, {
                          {"T 3000 N\r", "?\r\n>"},  // outside the range
                          {"Q\r", "?\r\n>"},
                          {"11X\r", "?\r\n>"},
                          {"0X\r", "?\r\n>"},
                          {"123Z\r", "?\r\n>"},
                          {"12 34N\r", "?\r\n>"},
                          {"5D\r", "?\r\n>"},
                          {"T;\r", "?\r\n>"},
                          {"\r\n\r\n", ""},  // empty lines: nothing
                      });
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
}

TEST(RadiosimAor3000, BanksOfHundredStoreRecallAndErase) {
  Radio radio;
  radio.state.MemoryAt(245) = Memory{16'255'000, Mode{'A', 0}, true};
  RunTextSteps(radio, {
                          {"3X\r", ">"},
                          {"45Z\r", "#45J0WZ01250Y016255000 S\r\n>"},  // recall answers with the channel
                          {"D\r", "#45J0WZ01250Y016255000 S\r\n>"},   // memory mode shows it
                          {"T 146.52 N\r", ">"},                    // tuning leaves memory mode
                          {"D\r", "J0XZ01250Y014652000 Q\r\n>"},
                          {"1X\r", ">"},
                          {"99M\r", ">"},  // store what is tuned: channel 99
                          {"2X\r", ">"},
                          {"00M\r", ">"},  // channel 100
                          {"00Z\r", "#00J0XZ01250Y014652000 Q\r\n>"},
                          {"E\r", ">"},    // erase the channel on show
                          {"00Z\r", "#00J0XZ01250Y000000000 Q\r\n>"},
                          {"1X\r", ">"},
                          {"98Z\r", "#98J0XZ01250Y000000000 Q\r\n>"},  // empty: frequency zero
                          {"T 146.52 N\r", ">"},
                          {"10X 05M\r", ">"},
                          {"05E\r", ">"},
                      });
  ASSERT_TRUE(radio.state.MemoryAt(99));
  EXPECT_EQ(radio.state.MemoryAt(99)->freq, 14'652'000);
  EXPECT_EQ(radio.state.MemoryAt(99)->mode, (Mode{'N', 0}));
  EXPECT_FALSE(radio.state.MemoryAt(100));
  EXPECT_FALSE(radio.state.MemoryAt(905));
  EXPECT_TRUE(radio.state.MemoryAt(245));
  EXPECT_EQ(radio.protocol.Bank(), 10);
}

TEST(RadiosimAor3000, StoreNeedsAFrequency) {
  Radio radio;
  radio.Send("50Z\r");  // an empty channel on show
  EXPECT_EQ(radio.Send("51M\r"), "?\r\n>");
  EXPECT_FALSE(radio.state.MemoryAt(51));
}

TEST(RadiosimAor3000, SignalLetterFollowsTheBandPlan) {
  Radio radio;
  radio.band.Add(Signal{14'500'000, 5, Signal::Cycle{std::chrono::milliseconds(100), std::chrono::milliseconds(100)}});
  EXPECT_EQ(radio.Send("Y\r", Ms(10)), "E\r\n>");
  EXPECT_EQ(radio.Send("Y\r", Ms(110)), "%\r\n>");
  const std::pair<std::optional<int>, char> table[] = {{std::nullopt, '%'}, {0, '@'}, {1, 'A'}, {9, 'I'}, {12, 'L'}};
  for (const auto& [level, letter] : table) EXPECT_EQ(Aor3000SignalLetter(level), letter);
}

TEST(RadiosimAor3000, LinesInPiecesAndOverlongRubbish) {
  Radio radio;
  EXPECT_EQ(radio.Send("1"), "");
  EXPECT_EQ(radio.Send("46.52 N"), "");
  EXPECT_EQ(radio.Send("\rD"), ">");
  EXPECT_EQ(radio.Send("\r"), "J0XZ01250Y014652000 Q\r\n>");
  EXPECT_EQ(radio.Send(std::string(1000, '1')), "");
  EXPECT_EQ(radio.Send("N\rD\r"), "J0XZ01250Y014652000 Q\r\n>");
}

TEST(RadiosimAor3000, RejectFaultNamesTheFirstLetter) {
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--protocol", "aor3000", "--link", "/tmp/x", "--fault", "reject:x"}, options, error));
  const auto made = MakeRadio(options, error);
  ASSERT_TRUE(made) << error;
  Simulator simulator(*made->protocol, made->faults, false);
  auto send = [&](std::string_view text) { return test::SentText(simulator.Receive(Bytes(text.begin(), text.end()), Elapsed{0})); };
  EXPECT_EQ(send("3X\r"), "?\r\n>");
  EXPECT_EQ(send("D\r"), "J0XZ01250Y014500000 Q\r\n>");
  EXPECT_EQ(dynamic_cast<Aor3000Protocol&>(*made->protocol).Bank(), 1);

  Options bad;
  ASSERT_TRUE(ParseOptions({"--protocol", "aor3000", "--link", "/tmp/x", "--fault", "reject:05"}, bad, error));
  EXPECT_FALSE(MakeRadio(bad, error));
}

}  // namespace
}  // namespace sv::radiosim
