// --latency: a radio that answers late. The simulator marks how long each answer is held back, the
// pacer keeps it off the line until then and keeps everything in order.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "radiosim/civ_protocol.h"
#include "radiosim/kenwood_protocol.h"
#include "radiosim/options.h"
#include "radiosim/pacer.h"
#include "radiosim/simulator.h"
#include "test_util.h"

namespace sv::radiosim {
namespace {

using test::Hex;
using test::Ms;

Faults FaultsOf(std::initializer_list<const char*> args) {
  Faults faults;
  for (const char* arg : args) {
    std::string error;
    EXPECT_TRUE(AddFault(faults, arg, error)) << arg << ": " << error;
  }
  return faults;
}

struct LateIcom {
  explicit LateIcom(Latency latency, std::uint64_t seed = 1, Faults faults = {})
      : protocol(CivVariant::Icom, 8, state, band), simulator(protocol, std::move(faults), true, latency, seed) {
    state.vfos[0] = Vfo{14'500'000, Mode{0x05, 0x01}};
  }
  RadioState state;
  BandPlan band;
  CivProtocol protocol;
  Simulator simulator;
};

TEST(RadiosimLatency, OnlyTheRadiosAnswerIsHeldBackNotTheEcho) {
  LateIcom radio({Ms(120), Elapsed{0}});
  const auto exchanges = radio.simulator.Receive(Hex("FE FE 08 00 03 FD"), Ms(5));
  ASSERT_EQ(exchanges.size(), 1u);
  const auto& sent = exchanges[0].sent;
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(HexText(sent[0].bytes), "FE FE 08 00 03 FD");
  EXPECT_EQ(sent[0].holdBack, Elapsed{0});
  EXPECT_EQ(HexText(sent[1].bytes), "FE FE 00 08 03 00 00 00 45 01 FD");
  EXPECT_EQ(sent[1].holdBack, Ms(120));

  // Without --latency nothing is held back.
  LateIcom prompt({});
  const auto unheld = prompt.simulator.Receive(Hex("FE FE 08 00 03 FD"), Ms(5));
  ASSERT_FALSE(unheld.empty());
  for (const auto& t : unheld[0].sent) EXPECT_EQ(t.holdBack, Elapsed{0});
}

// Everything the radio sends for one command follows its first transmission: only that one carries
// the hold-back, the pacer puts the rest behind it.
TEST(RadiosimLatency, FaultsAroundTheAnswerAreHeldBackWithIt) {
  const std::pair<const char*, std::size_t> cases[] = {{"garbage:1", 1}, {"announce", 1}, {"split:5", 1}};
  for (const auto& [fault, held] : cases) {
    LateIcom radio({Ms(80), Elapsed{0}}, 1, FaultsOf({fault}));
    const auto sent = radio.simulator.Receive(Hex("FE FE 08 00 03 FD"), Ms(0))[0].sent;
    ASSERT_GE(sent.size(), 3u) << fault;
    for (std::size_t i = 0; i < sent.size(); ++i)
      EXPECT_EQ(sent[i].holdBack, i == held ? Ms(80) : Elapsed{0}) << fault << " transmission " << i;
  }
  // A silent radio sends nothing, late or not.
  LateIcom silent({Ms(80), Elapsed{0}}, 1, FaultsOf({"silent:0:100"}));
  EXPECT_TRUE(silent.simulator.Receive(Hex("FE FE 08 00 03 FD"), Ms(50))[0].sent.empty());
}

TEST(RadiosimLatency, JitterIsWithinItsRangeSpreadAndRepeatableBySeed) {
  auto draws = [](std::uint64_t seed) {
    LateIcom radio({Ms(20), Ms(200)}, seed);
    std::vector<Elapsed> held;
    for (int n = 0; n < 400; ++n) held.push_back(radio.simulator.Receive(Hex("FE FE 08 00 04 FD"), Ms(n))[0].sent[1].holdBack);
    return held;
  };
  const auto held = draws(7);
  int beyond150 = 0;
  int below50 = 0;
  std::set<Elapsed> distinct;
  for (const Elapsed h : held) {
    EXPECT_GE(h, Ms(20));
    EXPECT_LE(h, Ms(220));
    beyond150 += h > Ms(150);
    below50 += h < Ms(50);
    distinct.insert(h);
  }
  // Uniform over 20..220: 35 % beyond 150, 15 % below 50. Loose bounds, so the check is about the
  // spread, not the generator.
  EXPECT_GT(beyond150, 90);
  EXPECT_LT(beyond150, 190);
  EXPECT_GT(below50, 25);
  EXPECT_LT(below50, 100);
  EXPECT_GT(distinct.size(), 300u);
  EXPECT_EQ(draws(7), held);
  EXPECT_NE(draws(8), held);
}

TEST(RadiosimLatency, TextProtocolAnswersAreHeldBackToo) {
  RadioState state;
  BandPlan band;
  KenwoodProtocol protocol(state, band);
  state.vfos[0] = Vfo{14'500'000, *protocol.ModeNamed("FM")};
  Simulator simulator(protocol, {}, false, {Ms(30), Elapsed{0}});
  const auto read = simulator.Receive(Hex("46 41 3B"), Ms(0));  // "FA;"
  ASSERT_EQ(read[0].sent.size(), 1u);
  EXPECT_EQ(read[0].sent[0].holdBack, Ms(30));
  // A setting is answered by silence: nothing to hold back.
  EXPECT_TRUE(simulator.Receive(Hex("4D 44 35 3B"), Ms(0))[0].sent.empty());  // "MD5;"
}

TEST(RadiosimLatency, PacerKeepsAHeldBackAnswerOffTheLineAndEverythingInOrder) {
  Pacer pacer(1000);  // 10 ms a byte
  pacer.Push({Hex("01 02"), Elapsed{0}, std::nullopt}, Ms(0));            // echo: due at 10, 20
  pacer.Push({Hex("03 04"), Elapsed{0}, Hex("03 04"), Ms(100)}, Ms(0));  // answer: from 100
  EXPECT_EQ(HexText(pacer.TakeDue(Ms(99)).bytes), "01 02");
  EXPECT_EQ(pacer.NextDue(), Ms(110));  // the first byte takes its line time after the hold-back
  auto due = pacer.TakeDue(Ms(119));
  EXPECT_EQ(HexText(due.bytes), "03");
  EXPECT_TRUE(due.logLines.empty());
  // A second answer held back less than the first still leaves after it.
  pacer.Push({Hex("05"), Elapsed{0}, Hex("05"), Ms(10)}, Ms(50));
  due = pacer.TakeDue(Ms(125));
  EXPECT_EQ(HexText(due.bytes), "04");
  ASSERT_EQ(due.logLines.size(), 1u);
  EXPECT_EQ(pacer.NextDue(), Ms(130));
  EXPECT_EQ(HexText(pacer.TakeDue(Ms(130)).bytes), "05");
  // A hold-back shorter than what is queued ahead costs nothing extra.
  pacer.Push({Hex("06 07 08"), Elapsed{0}, std::nullopt}, Ms(200));
  pacer.Push({Hex("09"), Elapsed{0}, std::nullopt, Ms(5)}, Ms(200));
  EXPECT_EQ(HexText(pacer.TakeDue(Ms(239)).bytes), "06 07 08");
  EXPECT_EQ(pacer.NextDue(), Ms(240));
}

TEST(RadiosimLatency, Options) {
  struct Case {
    std::vector<std::string> args;
    long long base, jitter;
    std::optional<std::uint64_t> seed;
  };
  const Case good[] = {
      {{}, 0, 0, std::nullopt},
      {{"--latency", "150"}, 150, 0, std::nullopt},
      {{"--latency=20:200", "--seed", "42"}, 20, 200, 42},
      {{"--latency", "0:60000", "--seed=0"}, 0, 60000, 0},
  };
  for (const auto& c : good) {
    std::vector<std::string> args = {"--protocol", "kenwood", "--link", "/tmp/x"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Options options;
    std::string error;
    ASSERT_TRUE(ParseOptions(args, options, error)) << error;
    EXPECT_EQ(options.latency, std::chrono::milliseconds(c.base));
    EXPECT_EQ(options.latencyJitter, std::chrono::milliseconds(c.jitter));
    EXPECT_EQ(options.seed, c.seed);
  }
  for (const char* bad : {"", "x", "-5", "10:", ":10", "10:20:30", "60001", "1:60001", "1.5"}) {
    Options options;
    std::string error;
    EXPECT_FALSE(ParseOptions({"--protocol", "icom", "--link", "/tmp/x", "--latency", bad}, options, error)) << bad;
    EXPECT_NE(error.find("--latency"), std::string::npos) << bad;
  }
  for (const char* bad : {"", "-1", "abc", "9999999999999999999"}) {
    Options options;
    std::string error;
    EXPECT_FALSE(ParseOptions({"--protocol", "icom", "--link", "/tmp/x", "--seed", bad}, options, error)) << bad;
  }
  EXPECT_NE(UsageText().find("--latency MS[:JITTER]"), std::string::npos);
  EXPECT_NE(UsageText().find("--seed N"), std::string::npos);
}

}  // namespace
}  // namespace sv::radiosim
