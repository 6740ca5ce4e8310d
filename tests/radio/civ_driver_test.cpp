// The CI-V driver byte for byte on the virtual clock, against radiosim's ICOM and OPTO radios and, for
// frames those radios never send (malformed, cut off, late, answering something else, or another
// station's), against a scripted port.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "radio_fixture.h"
#include "sim_radio_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

// A command code with the state its frame is built from, and what the test expects of it.
struct CodeCase {
  int code;
  std::int32_t freq;
  std::uint8_t mode;
  Flag vfo;
  std::int16_t channel;
  const char* expected;
};

template <class Fixture>
class CivTestOn : public Fixture {
 protected:
  CivTestOn() { this->Open(); }

  // Puts the case's state in place, with no writes yet.
  void Prepare(const CodeCase& c) {
    this->app.Cur.Freq = c.freq;
    this->app.Cur.Mode = c.mode;
    this->app.VfoSelect = c.vfo;
    this->app.Cur.Channel = c.channel;
    this->port.ClearWrites();
  }
};

class CivDriverTest : public CivTestOn<RadioTest> {
 protected:
  // The radio answers every frame with the same body, 5 ms after it.
  void AnswerEverything(const std::string& body) {
    port.OnWrite([this, body](const std::string&) { port.Deliver(FromRadio(body), milliseconds{5}); });
  }
};

class CivSimTest : public CivTestOn<SimRadioTest> {};

TEST_F(CivSimTest, EveryCodeSendsItsFrame) {
  // expected: the frame sent
  const CodeCase cases[] = {
      {3, 0, 0, kFalse, 0, "FE FE 08 00 03 FD"},
      {4, 0, 0, kFalse, 0, "FE FE 08 00 04 FD"},
      {5, 14567890, 0, kFalse, 0, "FE FE 08 00 05 00 89 67 45 01 FD"},
      {5, 999999999, 0, kFalse, 0, "FE FE 08 00 05 90 99 99 99 99 FD"},
      {6, 0, 1, kFalse, 0, "FE FE 08 00 06 05 FD"},
      {6, 0, 2, kFalse, 0, "FE FE 08 00 06 05 02 FD"},
      {6, 0, 3, kFalse, 0, "FE FE 08 00 06 05 FD"},
      {6, 0, 4, kFalse, 0, "FE FE 08 00 06 02 FD"},
      {6, 0, 5, kFalse, 0, "FE FE 08 00 06 00 FD"},
      {6, 0, 6, kFalse, 0, "FE FE 08 00 06 01 FD"},
      {6, 0, 7, kFalse, 0, "FE FE 08 00 06 05 00 FD"},
      {6, 0, 8, kFalse, 0, "FE FE 08 00 06 03 FD"},
      {6, 0, 9, kFalse, 0, "FE FE 08 00 06 04 FD"},
      {7, 0, 0, kFalse, 0, "FE FE 08 00 07 00 FD"},
      {7, 0, 0, kTrue, 0, "FE FE 08 00 07 01 FD"},
      {8, 0, 0, kFalse, 5, "FE FE 08 00 08 05 FD"},
      {8, 0, 0, kFalse, 99, "FE FE 08 00 08 99 FD"},
      {8, 0, 0, kFalse, 100, "FE FE 08 00 08 01 00 FD"},
      {8, 0, 0, kFalse, 123, "FE FE 08 00 08 01 23 FD"},
      {9, 0, 0, kFalse, 0, "FE FE 08 00 09 FD"},
      {10, 0, 0, kFalse, 0, "FE FE 08 00 0A FD"},
      {11, 0, 0, kFalse, 0, "FE FE 08 00 0B FD"},
      {21, 0, 0, kFalse, 0, "FE FE 08 00 15 01 FD"},
      {127, 0, 0, kFalse, 0, "FE FE 08 00 7F 02 FD"},
  };
  for (const auto& c : cases) {
    Prepare(c);
    CivCommand(static_cast<CivCmd>(c.code));
    ASSERT_FALSE(port.WritesHex().empty()) << "code " << c.code;
    ASSERT_EQ(port.WritesHex().front(), c.expected) << "code " << c.code;
  }
}

TEST_F(CivSimTest, FramesCarryTheRadiosAddress) {
  Use(Protocol::Icom, 0x5C);
  port.State().vfos[0].freq = 14652000;
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(port.WritesHex(), std::vector<std::string>{"FE FE 5C 00 03 FD"});
  EXPECT_EQ(app.Cur.Freq, 14652000);
}

TEST_F(CivSimTest, FrequencyReplyIsReadAfterOneSend) {
  Simulate(milliseconds{10});
  port.State().vfos[0].freq = 14567890;
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.Cur.Freq, 14567890);
  EXPECT_EQ(port.Writes().size(), 1u);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(radio.Line().RxBuffer.empty());
}

// Scripted: mode answers without their filter byte, and a mode byte no radio sends.
TEST_F(CivDriverTest, ModeRepliesMapToModulations) {
  const std::pair<const char*, int> cases[] = {{"00", 5}, {"01", 6}, {"02", 4},    {"03", 8},    {"04", 9},
                                               {"05", 3}, {"05 02", 2}, {"05 00", 7}, {"05 01", 3}, {"FF", 0}};
  for (const auto& [data, mode] : cases) {
    port.When(ToRadio("04"), FromRadio(std::string("04 ") + data), milliseconds{5}, 1);
    app.Cur.Mode = 1;
    port.ClearWrites();
    CivCommand(CivCmd::RdMode);
    EXPECT_EQ(app.Cur.Mode, mode) << data;
    EXPECT_EQ(port.Writes().size(), 1u) << data;
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(CivSimTest, EchoAndReplyInOneReadDecodeTheReply) {
  Simulate(milliseconds{0});  // the answer arrives with the echo
  port.State().vfos[0].freq = 14652200;
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.Cur.Freq, 14652200);
  EXPECT_EQ(port.Writes().size(), 1u);
  EXPECT_TRUE(log.empty());
}

TEST_F(CivSimTest, ReplyHeldInTheBufferIsDecodedWithoutWaitingATimeOut) {
  app.Radios[0].Timeout = 200;
  Simulate(milliseconds{0});  // the answer arrives with the echo
  port.State().vfos[0].freq = 14652200;
  const auto start = host.Elapsed();
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.Cur.Freq, 14652200);
  EXPECT_LT(host.Elapsed() - start, milliseconds{200});
}

// Scripted: other stations' frames on the bus.
TEST_F(CivDriverTest, TrafficOfOtherStationsInTheSameReadIsSkipped) {
  app.Radios[0].Timeout = 200;
  port.SetEcho(true);
  // Two other stations talk on the bus; their frames come in one read with the echo and the answer.
  const std::string others[] = {Bytes("FE FE 10 E0 03 00 00 00 45 01 FD"), Bytes("FE FE E0 10 FB FD"),
                                Bytes("FE FE 10 E0 03 00 00 00 45 01 FD FE FE E0 10 FB FD")};
  for (const auto& other : others) {
    app.Cur.Freq = 0;
    port.ClearWrites();
    port.When(ToRadio("03"), other + FromRadio("03 00 20 52 46 01"), milliseconds{0}, 1);
    const auto start = host.Elapsed();
    CivCommand(CivCmd::RdFreq);
    EXPECT_EQ(app.Cur.Freq, 14652200) << Hex(other);
    EXPECT_EQ(port.WritesHex(), std::vector<std::string>{"FE FE 08 00 03 FD"}) << Hex(other);
    EXPECT_LT(host.Elapsed() - start, milliseconds{200}) << Hex(other);
    EXPECT_TRUE(radio.Line().RxBuffer.empty()) << Hex(other);
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(CivSimTest, EchoFirstAndReplyLater) {
  Simulate(milliseconds{20});
  port.State().vfos[0].mode = port.ModeNamed("FMN");
  CivCommand(CivCmd::RdMode);
  EXPECT_EQ(app.Cur.Mode, 2);
  EXPECT_EQ(port.Writes().size(), 1u);
}

// Scripted: noise and foreign frames in front of the answer.
TEST_F(CivDriverTest, BytesInFrontOfTheFrameAreDropped) {
  // A stray FE right before the preamble makes a run of three: still the same frame.
  const std::string noise[] = {Bytes("13 00 FE"), Bytes("FD FD"), Bytes("FE FE FE"), Bytes("FE FE 10 08 03 00 00 00 00 00 FD"),
                               Bytes("FE FE 00 09 FB FD")};  // another station's traffic, too
  for (const auto& n : noise) {
    app.Cur.Freq = 0;
    port.When(ToRadio("03"), n + FromRadio("03 00 00 52 46 01"), milliseconds{5}, 1);
    CivCommand(CivCmd::RdFreq);
    EXPECT_EQ(app.Cur.Freq, 14652000) << Hex(n);
    EXPECT_TRUE(radio.Line().RxBuffer.empty()) << Hex(n);
  }
  EXPECT_TRUE(log.empty());
}

// Scripted: one frame in three reads.
TEST_F(CivDriverTest, FrameSplitAcrossReadsIsJoined) {
  port.OnWrite([this](const std::string&) {
    port.Deliver(Bytes("FE FE 00"), milliseconds{3});
    port.Deliver(Bytes("08 03 00 00"), milliseconds{6});
    port.Deliver(Bytes("52 46 01 FD"), milliseconds{9});
  });
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(port.Writes().size(), 1u);
}

// Scripted: an answer waiting before the command went out.
TEST_F(CivDriverTest, WhatWaitedBeforeTheCommandIsNotTakenAsItsAnswer) {
  radio.Line().RxBuffer = FromRadio("03 00 00 00 50 01");
  port.Deliver(FromRadio("03 00 00 00 60 01"));
  host.Yield();
  ASSERT_GT(port.InBufferCount(), 0);
  port.When(ToRadio("03"), FromRadio("03 00 00 52 46 01"), milliseconds{5});
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.Cur.Freq, 14652000);
}

TEST_F(CivSimTest, RejectionIsLoggedForEachCodeWithoutRetry) {
  // expected: the line logged
  const CodeCase cases[] = {
      {5, 14567890, 1, kFalse, 0, "Radio Rejected Freq 0145.67890"},
      {5, 5000, 1, kFalse, 0, "Radio Rejected Freq 0000.05000"},
      {6, 0, 2, kFalse, 0, "Radio Rejected ModulationFMn"},
      {6, 0, 8, kFalse, 0, "Radio Rejected ModulationCW "},
      {7, 0, 0, kFalse, 0, "Radio Rejected VFO A SET"},
      {7, 0, 0, kTrue, 0, "Radio Rejected VFO B SET"},
      {8, 0, 0, kFalse, 123, "Radio Rejected Memory channel 123"},
      {8, 0, 0, kFalse, 7, "Radio Rejected Memory channel 7"},
      {3, 0, 0, kFalse, 0, " Radio rejected command 3"},
      {4, 0, 0, kFalse, 0, " Radio rejected command 4"},
      {9, 0, 0, kFalse, 0, " Radio rejected command 9"},
      {21, 0, 0, kFalse, 0, " Radio rejected command 21"},
      {127, 0, 0, kFalse, 0, " Radio rejected command 127"},
  };
  for (const char* code : {"03", "04", "05", "06", "07", "08", "09", "15", "7F"}) port.AddFault(fmt::format("reject:{}", code));
  for (const auto& c : cases) {
    Prepare(c);
    log.clear();
    CivCommand(static_cast<CivCmd>(c.code));
    EXPECT_EQ(log, std::vector<std::string>{c.expected}) << "code " << c.code;
    EXPECT_EQ(port.Writes().size(), 1u) << "code " << c.code;
  }
  EXPECT_EQ(radio.Line().RadioSilent, kFalse);
}

// Scripted: an answer with another command's code.
TEST_F(CivDriverTest, UnexpectedCommandFromTheRadioCountsAsRejection) {
  app.Cur.Freq = 777;
  port.When(ToRadio("03"), FromRadio("1C 00 01"), milliseconds{5});
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(log, std::vector<std::string>{" Radio rejected command 3"});
  EXPECT_EQ(app.Cur.Freq, 777);
  EXPECT_EQ(port.Writes().size(), 1u);
}

// Scripted: late answers to other commands in front of this one's.
TEST_F(CivDriverTest, FramesThatAnswerAnotherCommandArePassedOver) {
  // A late acceptance, a late mode or squelch answer, or the radio announcing a change
  // (transceive) in front of the frequency: none of them is this read's answer, and none is
  // decoded.
  for (const std::string stray : {"FB", "04 05 01", "15 01 01", "00 00 89 67 45 01"}) {
    app.Cur.Freq = 777;
    app.Cur.Mode = 3;
    app.SignalLevel = 0;
    port.ClearWrites();
    port.When(ToRadio("03"), FromRadio(stray) + FromRadio("03 00 00 52 46 01"), milliseconds{5}, 1);
    EXPECT_TRUE(CivCommand(CivCmd::RdFreq)) << stray;
    EXPECT_EQ(app.Cur.Freq, 14652000) << stray;
    EXPECT_EQ(app.Cur.Mode, 3) << stray;
    EXPECT_EQ(app.SignalLevel, 0) << stray;
    EXPECT_EQ(port.Writes().size(), 1u) << stray;
  }
  // And a late frequency in front of a setting's acceptance.
  port.ClearWrites();
  port.When(ToRadio("05 00 00 52 46 01"), FromRadio("03 00 00 00 45 01") + FromRadio("FB"), milliseconds{5}, 1);
  app.Cur.Freq = 14652000;
  EXPECT_TRUE(CivCommand(CivCmd::SetFreq));
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_TRUE(log.empty());
}

// Scripted: FB where a frequency was asked for.
TEST_F(CivDriverTest, AcceptanceNeverEndsARead) {
  app.Cur.Freq = 777;
  AnswerEverything("FB");
  EXPECT_FALSE(CivCommand(CivCmd::RdFreq));
  EXPECT_EQ(app.Cur.Freq, 777);
  EXPECT_EQ(port.Writes().size(), static_cast<std::size_t>(kCivTries));
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=3"});
}

// Scripted: each command answered after its own delay.
TEST_F(CivDriverTest, LateAnswerIsNotTakenForTheNextCommand) {
  // The acceptance of the memory-to-VFO command comes after its time-out, during the frequency
  // read that follows; the frequency read still reads the frequency.
  app.Cur.Channel = 12;
  port.When(ToRadio("08 12"), FromRadio("FB"), milliseconds{5});
  port.When(ToRadio("0A"), FromRadio("FB"), milliseconds{70});
  port.When(ToRadio("03"), FromRadio("03 00 00 52 46 01"), milliseconds{30});
  port.When(ToRadio("04"), FromRadio("04 05 01"), milliseconds{5});
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 3);
}

// Scripted: a frequency where a mode was asked for.
TEST_F(CivDriverTest, ReplyOfTheWrongKindIsRetried) {
  AnswerEverything("03 00 00 52 46 01");  // a frequency where a mode was asked for
  CivCommand(CivCmd::RdMode);
  EXPECT_EQ(port.Writes().size(), 4u);
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=4"});
}

TEST_F(CivSimTest, SilentRadioIsReportedOnceAndItsReturnOnce) {
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  port.SetSilent(true);
  const milliseconds start = host.Elapsed();
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(port.Writes().size(), 4u);
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=3"});
  EXPECT_EQ(radio.Line().RadioSilent, kTrue);
  // Four receive waits and a wait between each two tries, each bounded by the time-out.
  EXPECT_LE(host.Elapsed() - start, milliseconds{7 * 50 + 10});

  CivCommand(CivCmd::RdMode);
  CivCommand(CivCmd::SetFreq);
  EXPECT_EQ(port.Writes().size(), 12u);
  EXPECT_EQ(log.size(), 1u);

  port.SetSilent(false);
  CivCommand(CivCmd::SetFreq);
  EXPECT_EQ(log, (std::vector<std::string>{"ICOM not responding! Cmd=3", "ICOM responding again.."}));
  EXPECT_EQ(radio.Line().RadioSilent, kFalse);
  CivCommand(CivCmd::SetMode);
  EXPECT_EQ(log.size(), 2u);
}

// Scripted: a radio that misses the first three frames.
TEST_F(CivDriverTest, RadioThatMissesFramesIsRetriedUntilItAnswers) {
  int heard = 0;
  port.OnWrite([&](const std::string&) {
    if (++heard == 4) port.Deliver(FromRadio("03 00 00 52 46 01"), milliseconds{5});
  });
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(port.Writes().size(), 4u);
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(radio.Line().RadioSilent, kFalse);
}

TEST_F(CivSimTest, CommandsThatAwaitNoReplyAreSentOnce) {
  radio.Line().RadioSilent = kTrue;
  CivCommand(CivCmd::Mem2Vfo);
  EXPECT_EQ(port.WritesHex(), std::vector<std::string>{"FE FE 08 00 0A FD"});
  // Sent counts as answered.
  EXPECT_EQ(log, std::vector<std::string>{"ICOM responding again.."});
  CivCommand(CivCmd::ClrMem);
  EXPECT_EQ(port.WritesHex(), (std::vector<std::string>{"FE FE 08 00 0A FD", "FE FE 08 00 0B FD"}));
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(CivSimTest, AnswerToAnUnconfirmedCommandIsNotTakenByTheNext) {
  for (const milliseconds late : {milliseconds{0}, milliseconds{20}}) {
    Simulate(late);
    StoreInRadio(0, 14652000, port.ModeNamed("FM"));  // the selected channel, recalled by 0A
    app.Cur.Freq = 777;
    port.ClearWrites();
    CivCommand(CivCmd::Mem2Vfo);
    CivCommand(CivCmd::RdFreq);
    EXPECT_EQ(app.Cur.Freq, 14652000) << late.count();
    EXPECT_EQ(port.Writes().size(), 2u) << late.count();
  }
  EXPECT_TRUE(log.empty());
}

// Scripted: mode data out of the table.
TEST_F(CivDriverTest, BadModeDataIsReportedAndRetriedWithTheFreshAnswer) {
  port.When(ToRadio("04"), FromRadio("04 07"), milliseconds{5}, 1);
  port.When(ToRadio("04"), FromRadio("04 02"), milliseconds{5});
  app.Cur.Mode = 1;
  CivCommand(CivCmd::RdMode);
  EXPECT_EQ(log, (std::vector<std::string>{"bad data from Radio => FE FE 0 8 4 7 FD",
                                           "Data error from radio. Check delay speed!"}));
  EXPECT_EQ(app.Cur.Mode, 4);
  EXPECT_EQ(port.Writes().size(), 2u);
  EXPECT_EQ(radio.Line().RadioSilent, kFalse);
}

// Scripted: mode data out of the table.
TEST_F(CivDriverTest, BadModeDataEveryTimeEndsNotResponding) {
  AnswerEverything("04 17 00");
  CivCommand(CivCmd::RdMode);
  ASSERT_EQ(log.size(), 9u);
  for (int i = 0; i < 8; i += 2) {
    EXPECT_EQ(log[i], "bad data from Radio => FE FE 0 8 4 17 0 FD");
    EXPECT_EQ(log[i + 1], "Data error from radio. Check delay speed!");
  }
  EXPECT_EQ(log[8], "ICOM not responding! Cmd=4");
  EXPECT_EQ(app.Cur.Mode, 0);
}

// A radio left in wide FM answers the mode read with 06: read as FMw at once, nothing logged.
TEST_F(CivSimTest, WideFmAnswerReadsAsFmw) {
  port.State().vfos[0] = radiosim::Vfo{9850000, port.ModeNamed("WFM")};
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 9850000);
  EXPECT_EQ(app.Cur.Mode, 3);
  EXPECT_EQ(port.Writes(), (std::vector<std::string>{ToRadio("03"), ToRadio("04")}));
  EXPECT_TRUE(log.empty()) << log.front();
}

// Scripted: a state read whose frequency comes back and whose mode never reads: the reading is the
// radio's new frequency with no mode, never the frequency the program had before.
TEST_F(CivDriverTest, BadModeAfterAFrequencyKeepsTheFrequencyRead) {
  port.When(ToRadio("03"), FromRadio("03 00 00 52 46 01"), milliseconds{5});
  port.When(ToRadio("04"), FromRadio("04 17 00"), milliseconds{5});
  app.Cur.Freq = 16255000;
  app.Cur.Mode = 1;
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 0);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "ICOM not responding! Cmd=4");
}

// Scripted: a frame longer than any answer.
TEST_F(CivDriverTest, FrameTooLongIsDroppedAndTheAnswerBehindItRead) {
  // 22 bytes: more than CivFrame holds. The real answer follows in the same read.
  const std::string overlong = FromRadio("03 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16");
  ASSERT_EQ(overlong.size(), 22u);
  port.When(ToRadio("03"), overlong + FromRadio("03 00 00 52 46 01"), milliseconds{5}, 1);
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(port.Writes().size(), 1u);
  EXPECT_TRUE(log.empty());
}

// Scripted: frames padded to the driver's limit.
TEST_F(CivDriverTest, FrameOfTwentyBytesIsHeldAndOfTwentyOneIsNot) {
  const std::string twenty = FromRadio("03 00 00 52 46 01 00 00 00 00 00 00 00 00 00");
  ASSERT_EQ(twenty.size(), 20u);
  port.When(ToRadio("03"), twenty, milliseconds{5}, 1);
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(port.Writes().size(), 1u);
  EXPECT_EQ(civ.CivFrame()[20], 0xFD);
  EXPECT_EQ(app.Cur.Freq, 14652000);

  const std::string twentyOne = FromRadio("03 00 00 52 46 01 00 00 00 00 00 00 00 00 00 00");
  port.When(ToRadio("03"), twentyOne, milliseconds{5});
  app.Cur.Freq = 777;
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.Cur.Freq, 777);
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=3"});
}

// Scripted: a frame that never ends.
TEST_F(CivDriverTest, FrameCutOffEndsQuietly) {
  port.OnWrite([this](const std::string&) { port.Deliver(Bytes("FE FE 00 08 03 00 89"), milliseconds{5}); });
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(port.Writes().size(), 4u);
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=3"});
}

// Scripted: a frame cut off by the next preamble.
TEST_F(CivDriverTest, FrameCutOffByTheNextOneIsDropped) {
  // In one read, and across two tries: the cut-off start must not be read with the next frame.
  port.When(ToRadio("03"), Bytes("FE FE 00 08 03 00 52") + FromRadio("03 00 00 52 46 01"), milliseconds{5}, 1);
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(port.Writes().size(), 1u);

  port.When(ToRadio("03"), Bytes("FE FE 00 08 03 00 52 FE"), milliseconds{5}, 1);
  port.When(ToRadio("03"), FromRadio("03 00 89 67 45 01"), milliseconds{5}, 1);
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.Cur.Freq, 14567890);
  EXPECT_EQ(port.Writes().size(), 3u);
  EXPECT_TRUE(log.empty());
}

// Scripted: a stream of bytes that never stops.
TEST_F(CivDriverTest, StreamOfGarbageCannotHoldTheCommand) {
  // A radio gone mad: 32 bytes every millisecond for ten seconds, with and without preambles.
  for (const std::string& chunk : {std::string(32, '\x55'), Bytes("FE FE 00 08 03 01 02 03")}) {
    log.clear();
    radio.Line().RadioSilent = kFalse;
    port.ClearWrites();
    const milliseconds start = host.Elapsed();
    for (int t = 0; t < 10000; ++t) port.Deliver(chunk, milliseconds{t});
    CivCommand(CivCmd::RdFreq);
    EXPECT_EQ(port.Writes().size(), 4u);
    EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=3"});
    EXPECT_LT(host.Elapsed() - start, milliseconds{1000});
    EXPECT_LE(radio.Line().RxBuffer.size(), kCivTries * kCivReceiveByteLimit + 256);
    port.SetPortOpen(false);  // drops the rest of the stream
    port.SetPortOpen(true);
  }
}

// Scripted: the adapter unplugged under the port.
TEST_F(CivDriverTest, LostDeviceEndsTheExchangeAndIsReportedOnce) {
  port.SetDeviceLost(true);
  const milliseconds start = host.Elapsed();
  CivCommand(CivCmd::RdFreq);
  CivCommand(CivCmd::RdMode);
  EXPECT_TRUE(port.Writes().empty());
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=3"});
  EXPECT_EQ(host.Elapsed(), start);

  port.SetDeviceLost(false);
  AnswerEverything("FB");
  CivCommand(CivCmd::SetFreq);
  EXPECT_EQ(log.back(), "ICOM responding again..");
}

TEST_F(CivSimTest, ClosedPortSendsAndLogsNothing) {
  port.SetPortOpen(false);
  radio.Line().RadioSilent = kTrue;
  for (int code : {3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 127}) CivCommand(static_cast<CivCmd>(code));
  EXPECT_TRUE(port.Writes().empty());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(radio.Line().RadioSilent, kTrue);
}

class OptoSignalTest : public CivDriverTest {
 protected:
  OptoSignalTest() { Use(Protocol::Opto, 0xAD); }
};

class OptoSimTest : public CivSimTest {
 protected:
  OptoSimTest() { Use(Protocol::Opto, 0xAD); }
};

TEST_F(OptoSimTest, SignalQueryIsAnsweredByTheSquelchReport) {
  // A carrier on 146.52 MHz opens the squelch there and nowhere else.
  port.Band().Add(radiosim::Signal{14652000, 5, std::nullopt});
  const std::pair<std::int32_t, int> cases[] = {{14652000, 9}, {14500000, 0}, {14652000, 9}};
  for (const auto& [freq, level] : cases) {
    port.State().vfos[0].freq = freq;
    port.ClearWrites();
    CivCommand(CivCmd::RdSqsm);
    EXPECT_EQ(app.SignalLevel, level) << freq;
    EXPECT_EQ(port.WritesHex(), std::vector<std::string>{"FE FE AD 00 15 01 FD"}) << freq;
  }
  EXPECT_TRUE(log.empty());
}

// Scripted: a level report where the squelch was asked for.
TEST_F(OptoSignalTest, LevelReportDoesNotAnswerTheSquelchQuery) {
  // 15 02 is the signal level, which the squelch query did not ask for.
  app.SignalLevel = 5;
  port.When(Bytes("FE FE AD 00 15 01 FD"), Bytes("FE FE 00 AD 15 02 00 01 FD"), milliseconds{5});
  CivCommand(CivCmd::RdSqsm);
  EXPECT_EQ(app.SignalLevel, 5);
  EXPECT_EQ(port.Writes().size(), 4u);
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=21"});
}

TEST_F(OptoSimTest, UnansweredQueryIsAnOutage) {
  port.SetSilent(true);
  app.SignalLevel = 9;
  CivCommand(CivCmd::RdSqsm);
  EXPECT_EQ(port.Writes().size(), 4u);
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=21"});
  EXPECT_EQ(app.SignalLevel, 9);

  port.SetSilent(false);  // back with its squelch closed
  CivCommand(CivCmd::RdSqsm);
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(log.back(), "ICOM responding again..");
}

// Scripted: a squelch report where a frequency was asked for.
TEST_F(OptoSignalTest, SquelchReportDoesNotAnswerOtherCommands) {
  port.When(Bytes("FE FE AD 00 03 FD"), Bytes("FE FE 00 AD 15 01 01 FD"), milliseconds{5});
  CivCommand(CivCmd::RdFreq);
  EXPECT_EQ(app.SignalLevel, 0) << "a squelch report nobody asked for is not taken";
  EXPECT_EQ(port.Writes().size(), 4u);
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=3"});
}

TEST_F(OptoSimTest, StartCommandIsAcceptedByFb) {
  CivCommand(CivCmd::CtlMisc);
  EXPECT_EQ(port.Writes().size(), 1u);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace sv::testing
