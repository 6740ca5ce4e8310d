// Faults wrapped around the CI-V radio by the Simulator.

#include "radiosim/faults.h"

#include <gtest/gtest.h>

#include <tuple>

#include "radiosim/civ_protocol.h"
#include "radiosim/options.h"
#include "radiosim/radio.h"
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

struct FaultyRadio {
  explicit FaultyRadio(Faults faults) : protocol(CivVariant::Icom, 8, state, band), simulator(protocol, std::move(faults), true) {
    state.vfos[0] = Vfo{14'500'000, Mode{0x05, 0x01}};
  }
  std::vector<Exchange> Send(std::string_view frame, Elapsed now = Elapsed{0}) {
    return simulator.Receive(Hex(frame), now);
  }
  RadioState state;
  BandPlan band;
  CivProtocol protocol;
  Simulator simulator;
};

std::string AllBytes(const std::vector<Exchange>& exchanges) {
  Bytes out;
  for (const auto& exchange : exchanges) {
    for (const auto& t : exchange.sent) out.insert(out.end(), t.bytes.begin(), t.bytes.end());
  }
  return HexText(out);
}

TEST(RadiosimAddFault, ParsesEveryKind) {
  const Faults faults = FaultsOf({"silent:1000:500", "reject:05", "reject:7f", "garbage:3", "split:35", "announce"});
  ASSERT_EQ(faults.silent.size(), 1u);
  EXPECT_EQ(faults.silent[0].start, std::chrono::milliseconds(1000));
  EXPECT_EQ(faults.silent[0].length, std::chrono::milliseconds(500));
  EXPECT_TRUE(faults.Rejects("05"));
  EXPECT_TRUE(faults.Rejects("7F"));
  EXPECT_FALSE(faults.Rejects("03"));
  EXPECT_EQ(faults.garbageEvery, 3);
  EXPECT_TRUE(faults.split);
  EXPECT_EQ(faults.splitPause, std::chrono::milliseconds(35));
  EXPECT_TRUE(faults.announce);
  EXPECT_EQ(FaultsOf({"split"}).splitPause, std::chrono::milliseconds(20));
}

TEST(RadiosimAddFault, RefusesBadArguments) {
  for (const char* bad : {"silent", "silent:1", "silent:a:1", "reject", "reject:123", "reject:z-", "garbage:0",
                          "garbage", "split:x", "announce:1", "explode"}) {
    Faults faults;
    std::string error;
    EXPECT_FALSE(AddFault(faults, bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(RadiosimAddFault, RejectedCommandsAreCheckedByTheProtocol) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"icom", "reject:zz", false},    {"icom", "reject:5", true},     {"icom", "reject:0x7f", true},
      {"kenwood", "reject:zz", true},  {"kenwood", "reject:05", false}, {"kenwood", "reject:F", false},
      {"aor3000", "reject:d", true},   {"aor3000", "reject:MX", false}, {"aor8000", "reject:mx", true},
      {"aor8000", "reject:5", false},
  };
  for (const auto& [protocol, fault, ok] : cases) {
    Options options;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--protocol", protocol, "--link", "/tmp/x", "--fault", fault}, options, error)) << error;
    EXPECT_EQ(MakeRadio(options, error) != nullptr, ok) << protocol << " " << fault << ": " << error;
  }
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--protocol", "icom", "--link", "/tmp/x", "--fault", "reject:5"}, options, error));
  const auto radio = MakeRadio(options, error);
  ASSERT_TRUE(radio);
  EXPECT_TRUE(radio->faults.Rejects("05"));
}

TEST(RadiosimFaults, SilentWindowAnswersNothingAndChangesNothing) {
  FaultyRadio radio(FaultsOf({"silent:100:50"}));
  EXPECT_NE(AllBytes(radio.Send("FE FE 08 00 03 FD", Ms(99))), "");
  const auto exchanges = radio.Send("FE FE 08 00 05 00 00 50 46 01 FD", Ms(100));
  ASSERT_EQ(exchanges.size(), 1u);  // still seen, so it can be logged
  EXPECT_EQ(HexText(exchanges[0].received), "FE FE 08 00 05 00 00 50 46 01 FD");
  EXPECT_TRUE(exchanges[0].sent.empty());
  EXPECT_EQ(AllBytes(radio.Send("FE FE 08 00 03 FD", Ms(149))), "");
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
  EXPECT_EQ(AllBytes(radio.Send("FE FE 08 00 03 FD", Ms(150))),
            "FE FE 08 00 03 FD FE FE 00 08 03 00 00 00 45 01 FD");
}

TEST(RadiosimFaults, RejectAnswersFaWithoutCarryingOut) {
  FaultyRadio radio(FaultsOf({"reject:05"}));
  EXPECT_EQ(AllBytes(radio.Send("FE FE 08 00 05 00 00 50 46 01 FD")),
            "FE FE 08 00 05 00 00 50 46 01 FD FE FE 00 08 FA FD");
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
  EXPECT_EQ(AllBytes(radio.Send("FE FE 08 00 06 05 02 FD")), "FE FE 08 00 06 05 02 FD FE FE 00 08 FB FD");
  // Frames for other stations stay unanswered.
  EXPECT_EQ(AllBytes(radio.Send("FE FE 09 00 05 00 00 50 46 01 FD")), "FE FE 09 00 05 00 00 50 46 01 FD");
}

TEST(RadiosimFaults, IgnoreCarriesOutAndAnswersNothing) {
  FaultyRadio radio(FaultsOf({"ignore:03", "ignore:05"}));
  // The echo of the shared line stays; the radio's own word does not come.
  EXPECT_EQ(AllBytes(radio.Send("FE FE 08 00 03 FD")), "FE FE 08 00 03 FD");
  EXPECT_EQ(AllBytes(radio.Send("FE FE 08 00 05 00 00 50 46 01 FD")), "FE FE 08 00 05 00 00 50 46 01 FD");
  EXPECT_EQ(radio.state.vfos[0].freq, 14'650'000);
  EXPECT_EQ(AllBytes(radio.Send("FE FE 08 00 06 05 02 FD")), "FE FE 08 00 06 05 02 FD FE FE 00 08 FB FD");
  Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--protocol", "kenwood", "--link", "/tmp/x", "--fault", "ignore:id"}, options, error)) << error;
  const auto kenwood = MakeRadio(options, error);
  ASSERT_TRUE(kenwood) << error;
  EXPECT_TRUE(kenwood->faults.Ignores("ID"));
  ASSERT_TRUE(ParseOptions({"--protocol", "kenwood", "--link", "/tmp/x", "--fault", "ignore:05"}, options, error));
  EXPECT_FALSE(MakeRadio(options, error));
  EXPECT_NE(error.find("ignore:05"), std::string::npos) << error;
}

TEST(RadiosimFaults, GarbageBeforeEveryNthReply) {
  FaultyRadio radio(FaultsOf({"garbage:2"}));
  for (int reply = 1; reply <= 4; ++reply) {
    const auto exchanges = radio.Send("FE FE 08 00 04 FD");
    ASSERT_EQ(exchanges.size(), 1u);
    const auto& sent = exchanges[0].sent;
    if (reply % 2 == 0) {
      ASSERT_EQ(sent.size(), 3u) << reply;  // echo, garbage, reply
      EXPECT_EQ(sent[1].bytes, GarbageBytes());
      for (std::uint8_t byte : sent[1].bytes) EXPECT_NE(byte, 0xFE);
      EXPECT_EQ(sent[1].logLine, GarbageBytes());
      EXPECT_EQ(HexText(sent[2].bytes), "FE FE 00 08 04 05 01 FD");
    } else {
      ASSERT_EQ(sent.size(), 2u) << reply;
    }
  }
}

TEST(RadiosimFaults, SplitSendsEachReplyInTwoWritesWithAPause) {
  FaultyRadio radio(FaultsOf({"split"}));
  const auto exchanges = radio.Send("FE FE 08 00 03 FD");
  ASSERT_EQ(exchanges.size(), 1u);
  const auto& sent = exchanges[0].sent;
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(HexText(sent[0].bytes), "FE FE 08 00 03 FD");  // the echo is whole
  EXPECT_FALSE(sent[0].logLine);
  EXPECT_EQ(HexText(sent[1].bytes), "FE FE 00 08 03");
  EXPECT_EQ(sent[1].pauseBefore, Elapsed{0});
  EXPECT_FALSE(sent[1].logLine);
  EXPECT_EQ(HexText(sent[2].bytes), "00 00 00 45 01 FD");
  EXPECT_EQ(sent[2].pauseBefore, Ms(20));
  ASSERT_TRUE(sent[2].logLine);
  EXPECT_EQ(HexText(*sent[2].logLine), "FE FE 00 08 03 00 00 00 45 01 FD");
}

TEST(RadiosimFaults, AnnounceSendsAFrameBetweenOtherStationsFirst) {
  FaultyRadio radio(FaultsOf({"announce"}));
  const auto exchanges = radio.Send("FE FE 08 00 06 05 FD");
  ASSERT_EQ(exchanges.size(), 1u);
  const auto& sent = exchanges[0].sent;
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(HexText(sent[1].bytes), "FE FE 01 02 00 00 00 00 45 01 FD");
  EXPECT_EQ(sent[1].logLine, sent[1].bytes);
  EXPECT_EQ(HexText(sent[2].bytes), "FE FE 00 08 FB FD");
}

TEST(RadiosimFaults, NoneOfThemTouchesFramesForOtherStations) {
  FaultyRadio radio(FaultsOf({"garbage:1", "announce", "split"}));
  EXPECT_EQ(AllBytes(radio.Send("FE FE 10 00 03 FD")), "FE FE 10 00 03 FD");
}

}  // namespace
}  // namespace sv::radiosim
