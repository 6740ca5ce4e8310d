// Faults wrapped around the CI-V radio by the Simulator.

#include "radiosim/faults.h"

#include <gtest/gtest.h>

#include "radiosim/civ_protocol.h"
#include "radiosim/simulator.h"
#include "test_util.h"

namespace radiosim {
namespace {

using test::hex;
using test::ms;

Faults faults_of(std::initializer_list<const char*> specs) {
  Faults faults;
  for (const char* spec : specs) {
    std::string error;
    EXPECT_TRUE(add_fault(faults, spec, error)) << spec << ": " << error;
  }
  return faults;
}

struct FaultyRadio {
  explicit FaultyRadio(Faults faults) : protocol(CivVariant::Icom, 8, state, band), simulator(protocol, std::move(faults), true) {
    state.vfos[0] = Vfo{14'500'000, Mode{0x05, 0x01}};
  }
  std::vector<Exchange> send(std::string_view frame, Elapsed now = Elapsed{0}) {
    return simulator.receive(hex(frame), now);
  }
  RadioState state;
  BandPlan band;
  CivProtocol protocol;
  Simulator simulator;
};

std::string all_bytes(const std::vector<Exchange>& exchanges) {
  Bytes out;
  for (const auto& exchange : exchanges) {
    for (const auto& t : exchange.sent) out.insert(out.end(), t.bytes.begin(), t.bytes.end());
  }
  return hex_text(out);
}

TEST(RadiosimAddFault, ParsesEveryKind) {
  const Faults faults = faults_of({"silent:1000:500", "reject:05", "reject:7f", "garbage:3", "split:35", "announce"});
  ASSERT_EQ(faults.silent.size(), 1u);
  EXPECT_EQ(faults.silent[0].start, std::chrono::milliseconds(1000));
  EXPECT_EQ(faults.silent[0].length, std::chrono::milliseconds(500));
  EXPECT_TRUE(faults.rejects("05"));
  EXPECT_TRUE(faults.rejects("7F"));
  EXPECT_FALSE(faults.rejects("03"));
  EXPECT_EQ(faults.garbage_every, 3);
  EXPECT_TRUE(faults.split);
  EXPECT_EQ(faults.split_pause, std::chrono::milliseconds(35));
  EXPECT_TRUE(faults.announce);
  EXPECT_EQ(faults_of({"split"}).split_pause, std::chrono::milliseconds(20));
}

TEST(RadiosimAddFault, RefusesBadSpecs) {
  for (const char* bad : {"silent", "silent:1", "silent:a:1", "reject", "reject:123", "reject:zz", "garbage:0",
                          "garbage", "split:x", "announce:1", "explode"}) {
    Faults faults;
    std::string error;
    EXPECT_FALSE(add_fault(faults, bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(RadiosimFaults, SilentWindowAnswersNothingAndChangesNothing) {
  FaultyRadio radio(faults_of({"silent:100:50"}));
  EXPECT_NE(all_bytes(radio.send("FE FE 08 00 03 FD", ms(99))), "");
  const auto exchanges = radio.send("FE FE 08 00 05 00 00 50 46 01 FD", ms(100));
  ASSERT_EQ(exchanges.size(), 1u);  // still seen, so it can be logged
  EXPECT_EQ(hex_text(exchanges[0].received), "FE FE 08 00 05 00 00 50 46 01 FD");
  EXPECT_TRUE(exchanges[0].sent.empty());
  EXPECT_EQ(all_bytes(radio.send("FE FE 08 00 03 FD", ms(149))), "");
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
  EXPECT_EQ(all_bytes(radio.send("FE FE 08 00 03 FD", ms(150))),
            "FE FE 08 00 03 FD FE FE 00 08 03 00 00 00 45 01 FD");
}

TEST(RadiosimFaults, RejectAnswersFaWithoutCarryingOut) {
  FaultyRadio radio(faults_of({"reject:05"}));
  EXPECT_EQ(all_bytes(radio.send("FE FE 08 00 05 00 00 50 46 01 FD")),
            "FE FE 08 00 05 00 00 50 46 01 FD FE FE 00 08 FA FD");
  EXPECT_EQ(radio.state.vfos[0].freq, 14'500'000);
  EXPECT_EQ(all_bytes(radio.send("FE FE 08 00 06 05 02 FD")), "FE FE 08 00 06 05 02 FD FE FE 00 08 FB FD");
  // Frames for other stations stay unanswered.
  EXPECT_EQ(all_bytes(radio.send("FE FE 09 00 05 00 00 50 46 01 FD")), "FE FE 09 00 05 00 00 50 46 01 FD");
}

TEST(RadiosimFaults, GarbageBeforeEveryNthReply) {
  FaultyRadio radio(faults_of({"garbage:2"}));
  for (int reply = 1; reply <= 4; ++reply) {
    const auto exchanges = radio.send("FE FE 08 00 04 FD");
    ASSERT_EQ(exchanges.size(), 1u);
    const auto& sent = exchanges[0].sent;
    if (reply % 2 == 0) {
      ASSERT_EQ(sent.size(), 3u) << reply;  // echo, garbage, reply
      EXPECT_EQ(sent[1].bytes, garbage_bytes());
      for (std::uint8_t byte : sent[1].bytes) EXPECT_NE(byte, 0xFE);
      EXPECT_EQ(sent[1].log_line, garbage_bytes());
      EXPECT_EQ(hex_text(sent[2].bytes), "FE FE 00 08 04 05 01 FD");
    } else {
      ASSERT_EQ(sent.size(), 2u) << reply;
    }
  }
}

TEST(RadiosimFaults, SplitSendsEachReplyInTwoWritesWithAPause) {
  FaultyRadio radio(faults_of({"split"}));
  const auto exchanges = radio.send("FE FE 08 00 03 FD");
  ASSERT_EQ(exchanges.size(), 1u);
  const auto& sent = exchanges[0].sent;
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(hex_text(sent[0].bytes), "FE FE 08 00 03 FD");  // the echo is whole
  EXPECT_FALSE(sent[0].log_line);
  EXPECT_EQ(hex_text(sent[1].bytes), "FE FE 00 08 03");
  EXPECT_EQ(sent[1].pause_before, Elapsed{0});
  EXPECT_FALSE(sent[1].log_line);
  EXPECT_EQ(hex_text(sent[2].bytes), "00 00 00 45 01 FD");
  EXPECT_EQ(sent[2].pause_before, ms(20));
  ASSERT_TRUE(sent[2].log_line);
  EXPECT_EQ(hex_text(*sent[2].log_line), "FE FE 00 08 03 00 00 00 45 01 FD");
}

TEST(RadiosimFaults, AnnounceSendsAFrameBetweenOtherStationsFirst) {
  FaultyRadio radio(faults_of({"announce"}));
  const auto exchanges = radio.send("FE FE 08 00 06 05 FD");
  ASSERT_EQ(exchanges.size(), 1u);
  const auto& sent = exchanges[0].sent;
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(hex_text(sent[1].bytes), "FE FE 01 02 00 00 00 00 45 01 FD");
  EXPECT_EQ(sent[1].log_line, sent[1].bytes);
  EXPECT_EQ(hex_text(sent[2].bytes), "FE FE 00 08 FB FD");
}

TEST(RadiosimFaults, NoneOfThemTouchesFramesForOtherStations) {
  FaultyRadio radio(faults_of({"garbage:1", "announce", "split"}));
  EXPECT_EQ(all_bytes(radio.send("FE FE 10 00 03 FD")), "FE FE 10 00 03 FD");
}

}  // namespace
}  // namespace radiosim
