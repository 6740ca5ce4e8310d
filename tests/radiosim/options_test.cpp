#include "radiosim/options.h"

#include <gtest/gtest.h>

#include "radiosim/radio.h"

namespace radiosim {
namespace {

TEST(RadiosimOptions, Defaults) {
  Options options;
  std::string error;
  ASSERT_TRUE(parse_options({"--protocol", "icom", "--link", "/tmp/x"}, options, error)) << error;
  EXPECT_EQ(options.protocol, "icom");
  EXPECT_EQ(options.link, "/tmp/x");
  EXPECT_EQ(options.address, 8);
  EXPECT_EQ(options.baud, 0);
  EXPECT_EQ(options.freq, 14'500'000);
  EXPECT_EQ(options.mode, "FM");
  EXPECT_TRUE(options.echo);
  EXPECT_TRUE(options.log_path.empty());
}

TEST(RadiosimOptions, EveryOption) {
  Options options;
  std::string error;
  ASSERT_TRUE(parse_options({"--protocol=OPTO", "--link", "/tmp/x", "--address", "96", "--baud=9600", "--freq",
                             "146.52", "--mode", "fmn", "--range", "25:1300", "--signal", "146.52:9",
                             "--signal", "162.55:3:300:700", "--fault", "reject:05", "--fault", "split",
                             "--log", "/tmp/log", "--no-echo"},
                            options, error))
      << error;
  EXPECT_EQ(options.protocol, "opto");
  EXPECT_EQ(options.address, 96);
  EXPECT_EQ(options.baud, 9600);
  EXPECT_EQ(options.freq, 14'652'000);
  EXPECT_EQ(options.min_freq, 2'500'000);
  EXPECT_EQ(options.max_freq, 130'000'000);
  EXPECT_EQ(options.signals.size(), 2u);
  EXPECT_TRUE(options.faults.rejects("05"));
  EXPECT_TRUE(options.faults.split);
  EXPECT_EQ(options.log_path, "/tmp/log");
  EXPECT_FALSE(options.echo);

  auto radio = make_radio(options, error);
  ASSERT_TRUE(radio) << error;
  EXPECT_EQ(radio->state.vfos[0].freq, 14'652'000);
  EXPECT_EQ(radio->state.vfos[0].mode, (Mode{0x05, 0x02}));
  EXPECT_EQ(radio->state.min_freq, 2'500'000);
  EXPECT_EQ(radio->band.signals().size(), 2u);
}

TEST(RadiosimOptions, HelpNeedsNothingElse) {
  Options options;
  std::string error;
  ASSERT_TRUE(parse_options({"--help"}, options, error));
  EXPECT_TRUE(options.help);
  EXPECT_NE(usage_text().find("--fault"), std::string::npos);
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
  };
  for (const auto& args : bad) {
    Options options;
    std::string error;
    EXPECT_FALSE(parse_options(args, options, error)) << args.back();
    EXPECT_FALSE(error.empty());
  }
}

TEST(RadiosimMakeRadio, RefusesUnknownModeAndFrequencyOutOfRange) {
  std::string error;
  Options options;
  ASSERT_TRUE(parse_options({"--protocol", "icom", "--link", "/tmp/x", "--mode", "WFM"}, options, error));
  EXPECT_FALSE(make_radio(options, error));
  EXPECT_NE(error.find("WFM"), std::string::npos);

  Options far;
  ASSERT_TRUE(parse_options({"--protocol", "icom", "--link", "/tmp/x", "--freq", "3000"}, far, error));
  EXPECT_FALSE(make_radio(far, error));
}

}  // namespace
}  // namespace radiosim
