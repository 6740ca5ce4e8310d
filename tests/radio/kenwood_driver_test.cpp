// The Kenwood driver byte for byte on the virtual clock, against radiosim's TS-2000 and, for answers
// that radio never gives, against a scripted port.

#include <gtest/gtest.h>

#include <algorithm>

#include "radio_fixture.h"
#include "sim_radio_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

// Scripted: answers that are malformed, split, late or wrong, which the simulator never sends.
class KenwoodDriverTest : public RadioTest {
 protected:
  KenwoodDriverTest() {
    Use(Protocol::Kenwood);
    Open();
  }
};

class KenwoodSimTest : public SimRadioTest {
 protected:
  KenwoodSimTest() {
    Use(Protocol::Kenwood);
    Open();
  }
};

struct KenwoodCase {
  const char* name;
  std::int32_t freq;
  std::uint8_t mode;
  Flag att;
  Flag vfo;
  std::int16_t channel;
  std::vector<std::string> writes;
};

TEST_F(KenwoodSimTest, OperationsSendTheirTexts) {
  const std::pair<KenwoodCase, std::function<void(RadioDispatch&)>> cases[] = {
      {{"tune A", 14567890, 1, kFalse, kFalse, 0, {"FN0;FR0;RA0;FA00145678900;MD4;", "ID;"}},
       [](RadioDispatch& r) { r.TuneRadio(); }},
      {{"tune B with attenuator", 14567890, 6, kTrue, kTrue, 0, {"FN1;FR1;RA1;FB00145678900;MD2;", "ID;"}},
       [](RadioDispatch& r) { r.TuneRadio(); }},
      {{"select B", 0, 0, kFalse, kTrue, 0, {"FN1;FR1;", "ID;"}}, [](RadioDispatch& r) { r.SelectRadioVfo(); }},
      {{"store", 14567890, 1, kFalse, kFalse, 12, {"MW001200145678900400010;", "ID;"}},
       [](RadioDispatch& r) { r.StoreRadioChannel(); }},
      {{"store without mode", 14567890, 0, kFalse, kFalse, 12, {"MW00120014567890000010;", "ID;"}},
       [](RadioDispatch& r) { r.StoreRadioChannel(); }},
      {{"recall", 0, 0, kFalse, kFalse, 7, {"FN2;;FR2;", "ID;", "MC007;", "ID;"}}, [](RadioDispatch& r) { r.RecallRadioChannel(); }},
      {{"state", 0, 0, kFalse, kFalse, 0, {"IF;"}}, [](RadioDispatch& r) { r.ReadRadioState(); }},
      {{"channel", 0, 0, kFalse, kFalse, 999, {"MR0999;"}},
       [](RadioDispatch& r) { r.ReadRadioChannel(); }},
  };
  for (const auto& [c, run] : cases) {
    app.Cur.Freq = c.freq;
    app.Cur.Mode = c.mode;
    app.Cur.Att = c.att;
    app.VfoSelect = c.vfo;
    app.Cur.Channel = c.channel;
    port.ClearWrites();
    run(radio);
    EXPECT_EQ(port.Writes(), c.writes) << c.name;
  }
}

TEST_F(KenwoodSimTest, QueriesDecodeTheirAnswers) {
  port.State().vfos[0] = radiosim::Vfo{14567890, port.ModeNamed("USB")};
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 14567890);
  EXPECT_EQ(app.Cur.Mode, 6);
  StoreInRadio(42, 14652000, port.ModeNamed("AM"));
  app.Cur.Channel = 42;
  radio.ReadRadioChannel();
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 4);
  EXPECT_EQ(port.Writes(), (std::vector<std::string>{"IF;", "MR0042;"}));
  EXPECT_TRUE(log.empty());
}

// Scripted: the simulator keeps frequencies in 10 Hz steps and never reports a 5 in the units.
TEST_F(KenwoodDriverTest, HalfOfTenHertzGoesToTheEvenNeighbour) {
  port.When("IF;", "IF00145678905                20000000;", milliseconds{2});
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 14567890);
  EXPECT_EQ(app.Cur.Mode, 6);
}

// Scripted: every reading of the meter's scale, five-digit and malformed ones included. The
// TS-2000 reads S1 at 0003, S9 at 0015, S9+20 dB at 0020: each reading shows its nearest S unit;
// a fifth digit in front names the receiver.
TEST_F(KenwoodDriverTest, SignalMeterReadsTheRadiosSUnits) {
  app.Radios[0].SignalDetect = SignalDetection::Software;
  const std::pair<const char*, int> cases[] = {
      {"SM0015;", 9}, {"SM0003;", 1},  {"SM0005;", 2},  {"SM0006;", 3},  {"SM0007;", 4},   {"SM0009;", 5},
      {"SM0012;", 7}, {"SM0001;", 0},  {"SM0002;", 1},  {"SM0017;", 9},  {"SM0020;", 10},  {"SM0025;", 11},
      {"SM0030;", 11}, {"SM00015;", 9}, {"SM10009;", 5}, {"SM0000;", 0}, {"SMxyz;", 0}};
  for (const auto& [answer, level] : cases) {
    port.When("SM;", answer, milliseconds{2}, 1);
    app.SignalLevel = 7;
    radio.ReadRadioSignal();
    EXPECT_EQ(app.SignalLevel, level) << answer;
  }
  EXPECT_TRUE(log.empty());
}

// Scripted: one answer in three reads.
TEST_F(KenwoodDriverTest, AnswerSplitOverReadsIsJoined) {
  port.OnWrite([this](const std::string&) {
    port.Deliver("IF0014652", milliseconds{2});
    port.Deliver("0000                4000", milliseconds{4});
    port.Deliver("0000;", milliseconds{6});
  });
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 1);
  EXPECT_EQ(port.Writes().size(), 1u);
}

// Scripted: a late answer to another query in front of this one's.
TEST_F(KenwoodDriverTest, AnswerToAnotherQueryIsPassedOver) {
  // A late signal report in front of the state: only the state is this query's answer.
  port.When("IF;", "SM0040;IF00146520000                50000000;", milliseconds{2});
  radio.ReadRadioState();
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(port.Writes().size(), 1u);
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 4);
}

// Scripted: answers to settings the radio never gives, and an overrun, from a radio that does not
// answer the verifying query.
TEST_F(KenwoodDriverTest, SettingsAreSentAgainOnlyAfterAnOverrun) {
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  app.Cur.Channel = 3;
  // A setting draws no answer of its own: anything but a refusal or an overrun is a late answer to
  // something else, and the setting, already taken, goes out once. The verifying query went
  // unanswered: asked alone (twice, for a late answer), it tells that this radio stays silent to it.
  port.When("MW000300146520000400010;", "MW;", milliseconds{2});
  radio.StoreRadioChannel();
  EXPECT_EQ(port.Writes(), (std::vector<std::string>{"MW000300146520000400010;", "ID;", "ID;", "ID;"}));
  EXPECT_EQ(dynamic_cast<KenwoodDriver&>(radio.DriverOf(Protocol::Kenwood)).VerifyingQuery(),
            KenwoodDriver::Verifying::Ignores);
  EXPECT_TRUE(log.empty());

  port.ClearWrites();
  port.When("MC003;", "?;", milliseconds{2});
  radio.RecallRadioChannel();
  EXPECT_EQ(port.Writes(), (std::vector<std::string>{"FN2;;FR2;", "ID;", "MC003;", "ID;"}));
  EXPECT_EQ(log, std::vector<std::string>{"Kenwood rejected cmd:MC003;"});

  log.clear();
  port.ClearWrites();
  app.Cur.Channel = 4;
  port.When("MC004;", "E;", milliseconds{2}, 1);
  radio.RecallRadioChannel();
  EXPECT_EQ(port.Writes(), (std::vector<std::string>{"FN2;;FR2;", "ID;", "MC004;", "ID;", "MC004;", "ID;"}));
  EXPECT_EQ(log, std::vector<std::string>{"Kenwood data Overrun..."});
  EXPECT_EQ(radio.Line().RadioSilent, kFalse);  // settings leave the outage flag alone
}

TEST_F(KenwoodSimTest, SettingIsDoneWhenTheVerifyingAnswerComesBack) {
  // The radio answers the query behind a setting at once: the setting costs its bytes, not a
  // time-out of silence; a refusal comes in front of that answer.
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  const milliseconds t0 = host.Elapsed();
  radio.TuneRadio();
  EXPECT_LT(host.Elapsed() - t0, milliseconds{3 * 50}) << "three settings, no time-out";
  EXPECT_EQ(port.State().vfos[0].freq, 14652000);
  EXPECT_TRUE(log.empty());
  port.ClearWrites();
  port.AddFault("reject:MC");
  app.Cur.Channel = 9;
  const milliseconds t1 = host.Elapsed();
  radio.RecallRadioChannel();
  EXPECT_LT(host.Elapsed() - t1, milliseconds{50});
  EXPECT_EQ(log, std::vector<std::string>{"Kenwood rejected cmd:MC009;"});
}

// Scripted: the radio's overrun answer.
TEST_F(KenwoodDriverTest, OverrunAnswerIsLoggedAndTheQueryGoesOn) {
  port.When("IF;", "O;", milliseconds{2}, 1);
  port.When("IF;", "IF00146520000                40000000;", milliseconds{2});
  radio.ReadRadioState();
  EXPECT_EQ(log, std::vector<std::string>{" overrun on Kenwood O;"});
  EXPECT_EQ(app.Cur.Freq, 14652000);
}

// Scripted: the radio answers for another channel than the one asked for.
TEST_F(KenwoodDriverTest, AnswerForAnotherChannelIsNotThisChannels) {
  app.Cur.Channel = 5;
  app.Cur.Freq = 14000000;
  port.When("MR0005;", "MR000600146520000400000;", milliseconds{2});
  EXPECT_FALSE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 14000000);
  EXPECT_EQ(log, std::vector<std::string>{"Kenwood not responding.."});
}

TEST_F(KenwoodSimTest, SilentRadioIsReportedOnceAndItsReturnOnce) {
  port.SetSilent(true);
  radio.ReadRadioState();
  radio.ReadRadioState();
  EXPECT_EQ(port.Writes().size(), 6u);
  EXPECT_EQ(log, std::vector<std::string>{"Kenwood not responding.."});
  port.SetSilent(false);
  radio.ReadRadioState();
  EXPECT_EQ(log, (std::vector<std::string>{"Kenwood not responding..", "Kenwood responding again.."}));
}

// A radio that refuses the verifying query: the refusal is the query's, not the settings', and the
// radio is asked it no more; its own refusals are still told.
TEST_F(KenwoodSimTest, RadioThatRefusesTheVerifyingQueryLogsNothingFalse) {
  port.AddFault("reject:ID");
  app.Cur.Mode = 1;
  for (const std::int32_t freq : {14652000, 14653000, 14654000, 14655000}) {
    app.Cur.Freq = freq;
    radio.TuneRadio();
    EXPECT_EQ(port.State().vfos[0].freq, freq);
  }
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(dynamic_cast<KenwoodDriver&>(radio.DriverOf(Protocol::Kenwood)).VerifyingQuery(),
            KenwoodDriver::Verifying::Refuses);
  port.ClearWrites();
  app.Cur.Freq = 14656000;
  radio.TuneRadio();
  EXPECT_EQ(port.Writes(), (std::vector<std::string>{"FN0;FR0;", "RA0;", "FA00146560000;MD4;"}));
  port.AddFault("reject:MC");
  app.Cur.Channel = 9;
  radio.RecallRadioChannel();
  EXPECT_EQ(log, std::vector<std::string>{"Kenwood rejected cmd:MC009;"});
}

// A refusal in a tune is the tune's only when the radio is not where it was sent: the VFO and
// attenuator settings' refusals are of no interest.
TEST_F(KenwoodSimTest, RefusalInATuneIsToldOnlyForTheTuneItself) {
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  port.AddFault("reject:RA");
  radio.TuneRadio();
  EXPECT_EQ(port.State().vfos[0].freq, 14652000);
  EXPECT_TRUE(log.empty()) << log.front();
  port.AddFault("reject:FA");
  app.Cur.Freq = 14653000;
  radio.TuneRadio();
  EXPECT_EQ(log, std::vector<std::string>{"Kenwood rejected cmd:FA00146530000;MD4;"});
}

// Scripted: a radio that never answers the verifying query, with the answer to the last poll
// arriving late, behind the store: the store is not sent again, and nothing is logged.
TEST_F(KenwoodDriverTest, LateAnswerBehindASettingDoesNotSendItTwice) {
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  app.Cur.Channel = 3;
  port.OnWrite([this](const std::string& bytes) {
    if (bytes == "ID;") port.Deliver("IF00146520000                40000000;", milliseconds{20});
  });
  radio.StoreRadioChannel();
  radio.StoreRadioChannel();
  EXPECT_EQ(std::count(port.Writes().begin(), port.Writes().end(), "MW000300146520000400010;"), 2);
  EXPECT_TRUE(log.empty()) << log.front();
}

// Scripted: a radio that chatters without end behind a setting cannot hold it: the setting ends
// once the byte budget is spent, long before the chatter does, and goes out once.
TEST_F(KenwoodDriverTest, ChatteringRadioCannotHoldASetting) {
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  app.Cur.Channel = 3;
  port.When("ID;", "", milliseconds{0});
  port.OnWrite([this](const std::string& bytes) {
    if (bytes != "ID;") return;
    for (int i = 1; i <= 5000; ++i) port.Deliver("FA00000000000;", milliseconds{i});
  });
  const milliseconds t0 = host.Elapsed();
  radio.StoreRadioChannel();
  EXPECT_LT(host.Elapsed() - t0, milliseconds{1000});
  EXPECT_EQ(std::count(port.Writes().begin(), port.Writes().end(), "MW000300146520000400010;"), 1);
}

// Scripted: what an earlier answer left at the port is dropped before a query goes out, so the
// stale reading (the channel asked for, but from before) is never taken for the fresh one.
TEST_F(KenwoodDriverTest, StaleInputIsDroppedBeforeAQuery) {
  app.Cur.Channel = 5;
  const std::string stale = "MR000500162550000400000;";
  port.When("MR0005;", "MR000500146520000400000;", milliseconds{5});
  // Waiting at the port, and kept in the receive buffer from an earlier read.
  port.Deliver(stale);
  host.Yield();
  ASSERT_GT(port.InBufferCount(), 0);
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 14652000);
  radio.Line().RxBuffer = stale;
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 14652000);
}

// A radio that answers the verifying query and then falls silent behind a store has not confirmed
// it: the store is not counted as done (Set All names the channel).
TEST_F(KenwoodSimTest, StoreTheRadioDidNotConfirmIsNotDone) {
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  app.Cur.Channel = 4;
  EXPECT_TRUE(radio.Store());
  port.SetSilent(true);
  EXPECT_FALSE(radio.Store());
  EXPECT_EQ(port.Writes().size(), 4u) << "a store is sent once";
}

}  // namespace
}  // namespace sv::testing
