#include "radiosim/options.h"

#include <gtest/gtest.h>

#include "radiosim/parse_util.h"
#include "radiosim/radio.h"
#include "radiosim/sim_protocols.h"

#include <limits>
#include <optional>
#include <tuple>

namespace sv::radiosim {
namespace {

TEST(RadiosimOptions, Defaults) {
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--protocol", "icom", "--link", "/tmp/x"}, options, error)) << error;
  EXPECT_EQ(options.protocol, "icom");
  EXPECT_EQ(options.link, "/tmp/x");
  EXPECT_EQ(options.address, 8);
  EXPECT_EQ(options.baud, kDefaultBaud);  // a real line's speed unless told otherwise
  EXPECT_EQ(options.freq, 14'500'000);
  EXPECT_EQ(options.mode, "FM");
  EXPECT_TRUE(options.echo);
  EXPECT_TRUE(options.logPath.empty());
}

TEST(RadiosimOptions, EveryOption) {
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--protocol=OPTO", "--link", "/tmp/x", "--address", "96", "--baud=9600", "--freq",
                            "146.52", "--mode", "fmn", "--range", "25:1300", "--signal", "146.52:9",
                            "--signal", "162.55:3:300:700", "--fault", "reject:05", "--fault", "split",
                            "--log", "/tmp/log", "--no-echo"},
                           options, error))
      << error;
  EXPECT_EQ(options.protocol, "opto");
  EXPECT_EQ(options.address, 96);
  EXPECT_EQ(options.baud, 9600);
  EXPECT_EQ(options.freq, 14'652'000);
  EXPECT_EQ(options.minFreq, 2'500'000);
  EXPECT_EQ(options.maxFreq, 130'000'000);
  EXPECT_EQ(options.signals.size(), 2u);
  EXPECT_TRUE(options.faults.Rejects("05"));
  EXPECT_TRUE(options.faults.split);
  EXPECT_EQ(options.logPath, "/tmp/log");
  EXPECT_FALSE(options.echo);

  auto radio = MakeRadio(options, error);
  ASSERT_TRUE(radio) << error;
  EXPECT_EQ(radio->state.vfos[0].freq, 14'652'000);
  EXPECT_EQ(radio->state.vfos[0].mode, (Mode{0x05, 0x02}));
  EXPECT_EQ(radio->state.minFreq, 2'500'000);
  EXPECT_EQ(radio->band.Signals().size(), 2u);
}

TEST(RadiosimOptions, EveryProtocolWithItsOwnOptions) {
  for (const char* protocol : {"icom", "OPTO", "Kenwood", "aor3000", "AOR8000"}) {
    Options options;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--protocol", protocol, "--link", "/tmp/x", "--memory", "/nonexistent-radiosim/m.txt"}, options, error))
        << protocol << ": " << error;
    EXPECT_EQ(options.memoryPath, "/nonexistent-radiosim/m.txt");
    const auto radio = MakeRadio(options, error);
    ASSERT_TRUE(radio) << protocol << ": " << error;
    EXPECT_EQ(radio->state.vfos[0].freq, 14'500'000);
  }
  Options civ;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--protocol", "icom", "--link", "/tmp/x", "--transceive"}, civ, error)) << error;
  EXPECT_TRUE(civ.transceive);
}

// The rows are what --protocol takes, what the messages name, and what each kind of line does:
// only a CI-V bus echoes the client's frames, and only there do the bus options apply.
TEST(RadiosimOptions, EveryProtocolRowIsTakenNamedAndSpeaksItsKindOfLine) {
  Options unknown;
  std::string refusal;
  EXPECT_FALSE(ParseOptions({"--protocol", "yaesu", "--link", "/tmp/x"}, unknown, refusal));
  const Bytes frame = {0xFE, 0xFE, 0x08, 0xE0, 0x03, 0xFD};
  for (const SimProtocolRow& row : SimProtocols()) {
    const std::string name(row.name);
    EXPECT_NE(UsageText().find(name), std::string::npos) << name;
    EXPECT_NE(refusal.find(name), std::string::npos) << name;
    Options options;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--protocol", name, "--link", "/tmp/x"}, options, error)) << name << ": " << error;
    EXPECT_EQ(IsCivProtocol(options.protocol), row.civ) << name;
    const auto radio = MakeRadio(options, error);
    ASSERT_TRUE(radio) << name << ": " << error;
    EXPECT_EQ(radio->protocol->Echo(frame).empty(), !row.civ) << name;
    Options transceive;
    EXPECT_EQ(ParseOptions({"--protocol", name, "--link", "/tmp/x", "--transceive"}, transceive, error), row.civ)
        << name;
  }
}

TEST(RadiosimOptions, HelpNeedsNothingElse) {
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--help"}, options, error));
  EXPECT_TRUE(options.help);
  EXPECT_NE(UsageText().find("--fault"), std::string::npos);
}

TEST(RadiosimOptions, RefusesBadArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--link", "/tmp/x"},
      {"--protocol", "icom"},
      {"--protocol", "yaesu", "--link", "/tmp/x"},
      {"--protocol", "icom", "--link"},
      {"--protocol", "icom", "--link", "/tmp/x", "--address", "0"},
      {"--protocol", "icom", "--link", "/tmp/x", "--address", "300"},
      {"--protocol", "icom", "--link", "/tmp/x", "--baud", "-1"},
      {"--protocol", "icom", "--link", "/tmp/x", "--freq", "abc"},
      {"--protocol", "icom", "--link", "/tmp/x", "--range", "30:20"},
      {"--protocol", "icom", "--link", "/tmp/x", "--signal", "146.52"},
      {"--protocol", "icom", "--link", "/tmp/x", "--fault", "boom"},
      {"--protocol", "icom", "--link", "/tmp/x", "--no-echo=1"},
      {"--protocol", "icom", "--link", "/tmp/x", "--verbose"},
      {"--protocol", "icom", "--link", "/tmp/x", "--memory"},
      {"--protocol", "icom", "--link", "/tmp/x", "--memory="},
      {"--protocol", "icom", "--link", "/tmp/x", "--transceive=1"},
      {"--protocol", "kenwood", "--link", "/tmp/x", "--transceive"},
      {"--protocol", "aor3000", "--link", "/tmp/x", "--no-echo"},
      {"--protocol", "aor8000", "--link", "/tmp/x", "--fault", "announce"},
  };
  for (const auto& args : bad) {
    Options options;
    std::string error;
    EXPECT_FALSE(ParseOptions(args, options, error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

TEST(RadiosimParseCount, UpToItsLimitWithoutOverflow) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  const std::tuple<const char*, std::int64_t, std::optional<std::int64_t>> cases[] = {
      {"0", 5, 0},
      {"5", 5, 5},
      {"6", 5, std::nullopt},
      {"9", 5, std::nullopt},
      {"007", 9, 7},
      {"239", 0xEF, 239},
      {"240", 0xEF, std::nullopt},
      {"9223372036854775807", kTop, kTop},
      {"9223372036854775808", kTop, std::nullopt},
      {"99999999999999999999", kTop, std::nullopt},
      {"", 5, std::nullopt},
      {"1a", 50, std::nullopt},
      {"-1", 50, std::nullopt},
  };
  for (const auto& [text, max, expected] : cases) EXPECT_EQ(ParseCount(text, max), expected) << text << " up to " << max;
}

TEST(RadiosimMakeRadio, RefusesUnknownModeAndFrequencyOutOfRange) {
  std::string error;
  Options options;
  ASSERT_TRUE(ParseOptions({"--protocol", "icom", "--link", "/tmp/x", "--mode", "DV"}, options, error));
  EXPECT_FALSE(MakeRadio(options, error));
  EXPECT_NE(error.find("DV"), std::string::npos);

  Options ssb;  // a mode of another protocol
  ASSERT_TRUE(ParseOptions({"--protocol", "aor8000", "--link", "/tmp/x", "--mode", "SSB"}, ssb, error));
  EXPECT_FALSE(MakeRadio(ssb, error));
  EXPECT_NE(error.find("WFM FM AM"), std::string::npos) << error;

  Options far;
  ASSERT_TRUE(ParseOptions({"--protocol", "icom", "--link", "/tmp/x", "--freq", "3000"}, far, error));
  EXPECT_FALSE(MakeRadio(far, error));
}

}  // namespace
}  // namespace sv::radiosim
