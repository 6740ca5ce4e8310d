// The AOR3000 driver byte for byte on the virtual clock, against radiosim's AR3000A and, for answers
// that radio never gives, against a scripted port.

#include <gtest/gtest.h>

#include "radio_fixture.h"
#include "sim_radio_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

// Scripted: answers that are malformed, split or meant for another channel, and a radio that
// ignores one command only, none of which the simulator does.
class Aor3000DriverTest : public RadioTest {
 protected:
  Aor3000DriverTest() {
    Use(Protocol::Aor3000);
    Open();
  }
};

class Aor3000SimTest : public SimRadioTest {
 protected:
  Aor3000SimTest() {
    Use(Protocol::Aor3000);
    Open();
  }
};

TEST_F(Aor3000DriverTest, MegahertzTextHasNoTrailingZeros) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {14567890, " 145.6789"}, {10000000, " 100"}, {50000, " 0.5"}, {1, " 0.00001"}, {99999999, " 999.99999"}};
  for (const auto& [freq, text] : cases) EXPECT_EQ(Aor3000Mhz(freq), text) << freq;
}

TEST_F(Aor3000SimTest, OperationsSendTheirTexts) {
  struct Case {
    const char* name;
    std::int32_t freq;
    std::uint8_t mode;
    Flag att;
    std::int16_t channel;
    std::function<void(RadioDispatch&)> run;
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {"tune", 14567890, 1, kFalse, 0, [](RadioDispatch& r) { r.TuneRadio(); }, {"T  145.6789 N\r"}},
      {"tune with attenuator", 10000000, 4, kTrue, 0, [](RadioDispatch& r) { r.TuneRadio(); }, {"R  100 A\r"}},
      {"recall in a new bank", 0, 0, kFalse, 245, [](RadioDispatch& r) { r.RecallRadioChannel(); }, {"3X\r", "45Z\r"}},
      {"recall in the same bank", 0, 0, kFalse, 299, [](RadioDispatch& r) { r.RecallRadioChannel(); }, {"99Z\r"}},
      {"channel 100 is bank 2, 00", 0, 0, kFalse, 100, [](RadioDispatch& r) { r.RecallRadioChannel(); }, {"2X\r", "00Z\r"}},
      {"channel 99 is bank 1, 99", 0, 0, kFalse, 99, [](RadioDispatch& r) { r.RecallRadioChannel(); }, {"1X\r", "99Z\r"}},
      {"store tunes first", 14652000, 6, kFalse, 12, [](RadioDispatch& r) { r.StoreRadioChannel(); },
       {"T  146.52 U\r", "12M\r"}},
      {"store with no mode tunes the frequency first", 14652000, 0, kFalse, 14,
       [](RadioDispatch& r) { r.StoreRadioChannel(); }, {"T  146.52 \r", "14M\r"}},
      {"store of an empty channel clears it", 5, 1, kFalse, 13, [](RadioDispatch& r) { r.StoreRadioChannel(); },
       {"13Z\r", "13E\r"}},
      {"select VFO sends nothing", 0, 0, kFalse, 13, [](RadioDispatch& r) { r.SelectRadioVfo(); }, {}},
  };
  for (const auto& c : cases) {
    app.Cur.Freq = c.freq;
    app.Cur.Mode = c.mode;
    app.Cur.Att = c.att;
    app.Cur.Channel = c.channel;
    port.ClearWrites();
    c.run(radio);
    EXPECT_EQ(port.Writes(), c.writes) << c.name;
  }
  EXPECT_EQ(log, std::vector<std::string>{}) << "the prompt completes every setting";
}

// Scripted: answers without a blank or a "Y", and one naming a channel nobody asked for.
TEST_F(Aor3000DriverTest, StateAnswersAreDecoded) {
  struct Case {
    const char* answer;
    std::int32_t freq;
    int mode;
    Flag att;
    bool done;
  };
  const Case cases[] = {
      {"J 0 X  Z 050  Y 14567890  P", 14567890, 1, kFalse, true},
      {"J 0 XW Z 050  Y 00050000  S", 50000, 4, kTrue, true},
      {"J 0 X  Z 050  Y 14567890  N", 14567890, 1, kFalse, true},  // below "O" counts down
      {"#07 J 0 X  Z 050  Y 14567890  R", 14567890, 3, kFalse, true},  // no channel asked for
      // Not decoded: the reading stays as it was.
      {"J 0 XW Z 050  Y 14567890", 777, 9, kFalse, false},  // no blank after the number
      {"J 0 X  Z 050", 777, 9, kFalse, false},              // no "Y"
  };
  for (const auto& c : cases) {
    port.When("D\r", std::string(c.answer) + ">", milliseconds{2}, 1);
    app.Cur.Mode = 9;
    app.Cur.Freq = 777;
    app.Cur.Att = kFalse;
    EXPECT_EQ(DriverReadState(), c.done) << c.answer;
    EXPECT_EQ(app.Cur.Freq, c.freq) << c.answer;
    EXPECT_EQ(app.Cur.Mode, c.mode) << c.answer;
    EXPECT_EQ(app.Cur.Att, c.att) << c.answer;
  }
}

// Scripted: a mode letter no AR3000A reports.
TEST_F(Aor3000DriverTest, ModeLetterOutOfRangeIsLogged) {
  port.When("D\r", "J 0 X  Z 050  Y 14567890  a>", milliseconds{2});
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Mode, 0);
  EXPECT_EQ(log, std::vector<std::string>{"Rcvd Modulation out of radio range"});
}

TEST_F(Aor3000SimTest, ChannelIsReadFromItsBank) {
  // The radio takes FM as "N" and reports it as "Q" (Q to V: NFM, WFM, AM, LSB, USB, CW), which
  // reads back as "FMn".
  StoreInRadio(5, 14652000, port.ModeNamed("FM"));
  app.Cur.Channel = 5;
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 2);
}

// Scripted: the radio answers for another channel than the one asked for.
TEST_F(Aor3000DriverTest, ChannelAnswerForAnotherChannelReadsAsEmpty) {
  port.When("1X\r", ">", milliseconds{1});
  port.When("06Z\r", "#07 J 0 X  Z 050  Y 14652000  P>", milliseconds{1});
  app.Cur.Channel = 6;
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_EQ(app.Cur.Mode, 2);
  EXPECT_EQ(app.Cur.Att, kFalse);
}

// Scripted: levels beyond the scale and an empty answer.
TEST_F(Aor3000DriverTest, SignalAnswers) {
  const std::pair<const char*, int> cases[] = {{"%>", 0}, {"@>", 0}, {"A>", 1}, {"I>", 9}, {"L>", 12}};
  for (const auto& [answer, level] : cases) {
    port.When("Y\r", answer, milliseconds{2}, 1);
    app.SignalLevel = 5;
    EXPECT_TRUE(DriverReadSignal()) << answer;
    EXPECT_EQ(app.SignalLevel, level) << answer;
  }
  // An empty answer, or a letter beyond the scale, waits for more and then sends again.
  port.When("Y\r", "M>", milliseconds{2}, 1);
  port.When("Y\r", ">", milliseconds{2}, 1);
  port.When("Y\r", "C>", milliseconds{2}, 1);
  port.ClearWrites();
  EXPECT_TRUE(DriverReadSignal());
  EXPECT_EQ(app.SignalLevel, 3);
  EXPECT_EQ(port.Writes().size(), 3u);
}

// Scripted: one answer in two reads with stray text behind its prompt.
TEST_F(Aor3000DriverTest, AnswerSplitOverReadsIsCollectedAndTheRestKept) {
  port.OnWrite([this](const std::string&) {
    port.Deliver("J 0 X  Z 050  Y 146", milliseconds{2});
    port.Deliver("52000  P>tail", milliseconds{5});
  });
  EXPECT_TRUE(DriverReadState());
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(radio.Line().RxBuffer, "tail");
  EXPECT_EQ(port.Writes().size(), 1u);
}

// Scripted: a radio that ignores the tune command alone.
// The radio stores what it shows. When the tune before a store goes unanswered, it may still
// show the channel read last (Load All leaves it on show): that is never written over another.
TEST_F(Aor3000DriverTest, StoreWritesNothingWhenItsTuneWentUnanswered) {
  port.OnWrite([this](const std::string& text) {
    if (!text.starts_with("T ") && !text.starts_with("R ")) port.Deliver(">", milliseconds{2});
  });
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  app.Cur.Channel = 12;
  EXPECT_FALSE(DriverStore());
  EXPECT_EQ(port.Writes(), (std::vector<std::string>{"1X\r", "T  146.52 N\r", "T  146.52 N\r", "T  146.52 N\r"}));
}

TEST_F(Aor3000SimTest, BankIsSelectedAgainWhenItsSelectionWentUnanswered) {
  port.SetSilent(true);
  app.Cur.Channel = 150;
  radio.RecallRadioChannel();
  EXPECT_EQ(port.Writes(), (std::vector<std::string>{"2X\r", "2X\r", "2X\r"}));
  EXPECT_EQ(radio.Line().Aor3000Bank, -1);
  EXPECT_EQ(log, std::vector<std::string>{"AOR3000 not responding.."});
  port.SetSilent(false);
  port.ClearWrites();
  radio.RecallRadioChannel();
  EXPECT_EQ(port.Writes(), (std::vector<std::string>{"2X\r", "50Z\r"}));
  EXPECT_EQ(radio.Line().Aor3000Bank, 2);
  EXPECT_EQ(log.back(), "AOR3000 responding again..");
}

}  // namespace
}  // namespace sv::testing
