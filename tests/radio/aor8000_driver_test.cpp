// The AOR8000 driver byte for byte on the virtual clock, against radiosim's AR8000 and, for answers
// that radio never gives, against a scripted port.

#include <gtest/gtest.h>

#include "radio_fixture.h"
#include "sim_radio_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

// Scripted: answers with fields out of their order, readings the simulator's band plan does not
// give, and a channel answered from the wrong bank.
class Aor8000DriverTest : public RadioTest {
 protected:
  Aor8000DriverTest() {
    Use(Protocol::Aor8000);
    Open();
  }
};

class Aor8000SimTest : public SimRadioTest {
 protected:
  Aor8000SimTest() {
    Use(Protocol::Aor8000);
    Open();
  }
};

TEST_F(Aor8000SimTest, OperationsSendTheirTexts) {
  struct Case {
    const char* name;
    std::int32_t freq;
    std::uint8_t mode;
    Flag att;
    Flag vfo;
    std::int16_t channel;
    std::function<void(RadioDispatch&)> run;
    std::vector<std::string> writes;
  };
  app.StepValue = 1250;
  app.Store.Channels[5].Valid = kTrue;
  app.Store.Channels[5].Service = "AIRPORT TOWER";
  app.Store.Channels[999].Service = "FD";
  const Case cases[] = {
      {"tune A", 14567890, 1, kFalse, kFalse, 0, [](RadioDispatch& r) { r.TuneRadio(); },
       {"VA0145678900 ST012500 AU0 MD0 AT0 \r\n"}},
      {"select B tunes B", 14567890, 8, kTrue, kTrue, 0, [](RadioDispatch& r) { r.SelectRadioVfo(); },
       {"VB0145678900 ST012500 AU0 MD5 AT1 \r\n"}},
      {"store", 14567890, 1, kFalse, kFalse, 5, [](RadioDispatch& r) { r.StoreRadioChannel(); },
       {"MXA05 MP1 RF0145678900 ST000050 MD0 AT0 TMAIRPORT \r\n"}},
      {"store pads the service", 14567890, 6, kTrue, kFalse, 999, [](RadioDispatch& r) { r.StoreRadioChannel(); },
       {"MXj49 MP0 RF0145678900 ST000050 MD3 AT1 TMFD      \r\n"}},
      {"store of an empty channel", 0, 4, kFalse, kFalse, 50, [](RadioDispatch& r) { r.StoreRadioChannel(); },
       {"MXa00 MP0 RF0000100000 ST000050 MD0 AT0 \r\n    MQ \r\n"}},
      {"recall", 0, 0, kFalse, kFalse, 50, [](RadioDispatch& r) { r.RecallRadioChannel(); }, {"MRa00 \r\n"}},
  };
  for (const auto& c : cases) {
    app.Cur.Freq = c.freq;
    app.Cur.Mode = c.mode;
    app.Cur.Att = c.att;
    app.VfoSelect = c.vfo;
    app.Cur.Channel = c.channel;
    port.ClearWrites();
    c.run(radio);
    EXPECT_EQ(port.Writes(), c.writes) << c.name;
  }
  EXPECT_TRUE(log.empty()) << "settings are neither checked nor reported";
}

TEST_F(Aor8000SimTest, StepGoesOutInHertzAsTheRadioTakesIt) {
  // StepValue is in 10 Hz units; the radio takes 50 Hz steps from 50 Hz to 999.95 kHz.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {1250, 12500}, {500, 5000}, {625, 6250}, {1, 50}, {0, 50}, {7, 50}, {8, 100}, {100000, 999950}, {-3, 50}};
  for (const auto& [step, hertz] : cases) EXPECT_EQ(Aor8000StepHz(step), hertz) << step;
  app.StepValue = 1;
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  radio.TuneRadio();
  EXPECT_EQ(port.Writes(), std::vector<std::string>{"VA0146520000 ST000050 AU0 MD0 AT0 \r\n"})
      << "never the ST000000 the radio refuses";
}

TEST_F(Aor8000SimTest, ReadsAreSentAgainUntilAnswered) {
  port.SetSilent(true);
  app.VfoSelect = kTrue;
  radio.ReadRadioState();
  EXPECT_EQ(port.Writes(), (std::vector<std::string>(3, "VB  \r\n")));
  EXPECT_EQ(log, std::vector<std::string>{"AOR8000 not responding.."});
}

// Scripted: line ends inside the answer.
TEST_F(Aor8000DriverTest, FieldsAreDecoded) {
  struct Case {
    const char* name;
    const char* answer;
    std::int32_t freq;
    int mode;
    Flag att;
  };
  const Case cases[] = {
      // Hertz go to the nearest 10 Hz step, an exact half to the even one, as for every radio.
      {"VFO", "VA0145678909 ST000050 AU0 MD3 AT1 \r\n", 14567891, 6, kTrue},
      {"half to even, down", "VA0146520005 ST000050 AU0 MD3 AT1 \r\n", 14652000, 6, kTrue},
      {"half to even, up", "VA0146520015 ST000050 AU0 MD3 AT1 \r\n", 14652002, 6, kTrue},
      {"below a half", "VA0146520004 ST000050 AU0 MD3 AT1 \r\n", 14652000, 6, kTrue},
      // The end of the line before is no part of the field after it.
      {"CR LF before a field", "\r\nVA0145678900 ST000050 AU0 MD2 \r\nAT0 \r\n", 14567890, 4, kFalse},
  };
  for (const auto& c : cases) {
    port.When("VA \r\n", c.answer, milliseconds{2}, 1);
    app.Cur.Mode = 7;
    radio.ReadRadioState();
    EXPECT_EQ(app.Cur.Freq, c.freq) << c.name;
    EXPECT_EQ(app.Cur.Mode, c.mode) << c.name;
    EXPECT_EQ(app.Cur.Att, c.att) << c.name;
  }
}

TEST_F(Aor8000SimTest, ChannelReads) {
  StoreInRadio(51, 14652000, port.ModeNamed("AM"), true);
  app.Cur.Channel = 51;
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 4);
  EXPECT_EQ(app.Cur.Att, kTrue);

  app.Cur.Channel = 52;  // empty: "---"
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_EQ(app.Cur.Mode, 0);
  EXPECT_TRUE(log.empty());
}

// Scripted: the radio answers from another bank than the one asked for.
TEST_F(Aor8000DriverTest, ChannelOfAnotherBankReadsAsEmpty) {
  // Bank "A" answering where "a" was asked is another channel.
  port.When("MRa03 \r\n", "MXA03 MP0 RF0146520000 ST000050 MD0 AT0 TM        \r\n", milliseconds{2});
  app.Cur.Channel = 53;
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_TRUE(log.empty());
}

// Scripted: every reading of the meter's scale, the closed-squelch bit included.
// 12.75 a 6 dB S unit, S1 at 1A and S9 at 7F; the top bit is the closed squelch.
TEST_F(Aor8000DriverTest, LevelFollowsTheMetersScale) {
  const std::pair<const char*, int> cases[] = {{"LM00 \r\n", 1}, {"LM1A \r\n", 1}, {"LM26 \r\n", 2},
                                               {"LM33 \r\n", 3}, {"LM4D \r\n", 5}, {"LM66 \r\n", 7},
                                               {"LM7F \r\n", 9}, {"LM80 \r\n", 0}, {"LMFF \r\n", 0}};
  for (const auto& [answer, level] : cases) {
    port.When("LM \r\n", answer, milliseconds{2}, 1);
    app.SignalLevel = 5;
    EXPECT_TRUE(DriverReadSignal()) << answer;
    EXPECT_EQ(app.SignalLevel, level) << answer;
  }
}

TEST_F(Aor8000SimTest, MemoryWriteWaitsForTheRadio) {
  port.SetSilent(true);
  app.Radios[0].Timeout = 30;
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  const auto start = host.Elapsed();
  radio.StoreRadioChannel();
  // One wait and fifty more, each ended by the time-out of a silent radio.
  EXPECT_GE(host.Elapsed() - start, milliseconds{51 * 30});
  EXPECT_EQ(port.Writes().size(), 1u);
}

// Scripted: an acknowledgement whose line end comes a time-out after its first byte (a slow line):
// the store is done only once the whole acknowledgement is in, and the next store waits for it.
TEST_F(Aor8000DriverTest, StoreIsDoneOnlyWhenTheWholeAcknowledgementIsIn) {
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  std::vector<milliseconds> sentAt;
  port.OnWrite([&](const std::string&) {
    sentAt.push_back(host.Elapsed());
    port.Deliver("\r", milliseconds{5});
    port.Deliver("\n", milliseconds{5 + 2 * 50});
  });
  EXPECT_TRUE(radio.Store());
  ++app.Cur.Channel;
  EXPECT_TRUE(radio.Store());
  ASSERT_EQ(sentAt.size(), 2u);
  EXPECT_GE(sentAt[1] - sentAt[0], milliseconds{105});
}

// A store the radio refuses, or one it never acknowledges whole, is not done.
TEST_F(Aor8000DriverTest, RefusedOrUnacknowledgedStoreIsNotDone) {
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  port.OnWrite([&](const std::string&) { port.Deliver("?\r\n", milliseconds{5}); });
  EXPECT_FALSE(radio.Store());
}

TEST_F(Aor8000DriverTest, StoreOfAnEmptyChannelWaitsForBothAcknowledgements) {
  app.Cur.Freq = 0;
  int writes = 0;
  port.OnWrite([&](const std::string&) {
    ++writes;
    port.Deliver("\r\n", milliseconds{5});  // the radio took the first line only
  });
  EXPECT_FALSE(radio.Store());
  EXPECT_EQ(writes, 1);
  port.OnWrite([&](const std::string&) { port.Deliver("\r\n", milliseconds{8}); });
  EXPECT_TRUE(radio.Store());
}

TEST_F(Aor8000SimTest, StoreTheRadioRefusesIsNotDone) {
  port.AddFault("reject:MX");
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  EXPECT_FALSE(radio.Store());
}

// A radio slower than the time-out: the tune's acknowledgement (or refusal) comes while the store
// waits for its own, and says nothing about the store.
TEST_F(Aor8000SimTest, StoreAfterALateAcknowledgedTuneIsJudgedByItsOwnAnswer) {
  struct Case {
    const char* fault;
    bool stored;
  };
  for (const Case c : {Case{"reject:MX", false}, Case{"reject:VA", true}}) {
    Simulate(milliseconds{70});  // the profile's time-out is 50 ms
    port.AddFault(c.fault);
    Open();
    app.Cur.Freq = 14652000;
    app.Cur.Mode = 1;
    radio.TuneRadio();
    EXPECT_EQ(radio.Store(), c.stored) << c.fault;
  }
}

}  // namespace
}  // namespace sv::testing
