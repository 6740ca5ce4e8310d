#include <string>
#include <vector>

#include "ui_fixture.h"
#include "ui/entry_keys.h"

namespace sv::testing {
namespace {

TEST(DigitStepTest, CountsOneDigitUpWithoutCarry) {
  struct Case {
    std::int32_t value;
    int k;
    std::int32_t expected;
  };
  for (const Case& c : std::vector<Case>{{14550000, 4, 14650000},
                                         {914550000, 1, 14550000},
                                         {999999999, 9, 999999990},
                                         {0, 9, 1},
                                         {190000000, 2, 100000000},
                                         {5, 5, 10005}}) {
    EXPECT_EQ(DigitStep(c.value, c.k), c.expected) << c.value << " digit " << c.k;
  }
}

TEST_F(UiTest, FrequencyDigitClickPostsTuneWithSteppedFrequency) {
  app.Cur.Freq = 14550000;
  app.Cur.Mode = 4;
  app.Cur.Att = kTrue;
  w.vfo.VFOFrq[3].Click();
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Freq, 14650000);
  EXPECT_EQ(app.Queue.Pending.Mode, 4);
  EXPECT_EQ(app.Queue.Pending.Att, kTrue);
  EXPECT_EQ(app.Cur.Freq, 14550000) << "the loop tunes, not the handler";
}

TEST_F(UiTest, StepDigitClickChangesStepAtOnceAndShowsIt) {
  app.StepValue = 900;  // 000000900
  w.vfo.VFOStp[6].Click();
  EXPECT_EQ(app.StepValue, 0) << "9 becomes 0 and nothing carries";
  EXPECT_EQ(w.vfo.VFOStp[6].Caption(), "0");
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

TEST_F(UiTest, WheelOverAFrequencyDigitStepsItUpAndDownAsADial) {
  struct Case {
    std::int32_t freq;
    int k;
    int notches;
    std::int32_t tuned;  // 0: nothing posted
  };
  for (const Case& c : {Case{14550000, 4, 1, 14650000},     // 0145.50000 -> 0146.50000
                        Case{14550000, 4, -2, 14350000},    // down two notches
                        Case{14950000, 4, 1, 15050000},     // 9 carries into the digit on its left
                        Case{14550000, 9, -1, 14549999},    // the last digit borrows
                        Case{5, 8, -1, 0},                  // never below 0 ...
                        Case{999999990, 1, 1, 999999999},   // ... nor beyond nine digits
                        Case{0, 5, -1, -1}}) {              // already at 0: nothing to tune
    app.Queue.Request = RequestCode::Manual;
    app.Queue.StepRequests = app.Queue.RequestsPosted;
    app.Cur.Freq = c.freq;
    app.Cur.Mode = 4;
    const auto posted = app.Queue.RequestsPosted;
    w.vfo.WheelFreqDigit(c.k, c.notches);
    if (c.tuned < 0) {
      EXPECT_EQ(app.Queue.RequestsPosted, posted) << c.freq;
      continue;
    }
    EXPECT_EQ(app.Queue.Request, RequestCode::Tune) << c.freq;
    EXPECT_EQ(app.Queue.Pending.Freq, c.tuned) << c.freq << " digit " << c.k << " by " << c.notches;
    EXPECT_EQ(app.Queue.Pending.Mode, 4);
  }
}

TEST_F(UiTest, WheelNotchesFasterThanTheLoopAddUp) {
  app.Cur.Freq = 14550000;
  app.Queue.StepRequests = app.Queue.RequestsPosted;
  for (int i = 0; i < 3; ++i) w.vfo.WheelFreqDigit(7, 1);  // 1 kHz a notch
  EXPECT_EQ(app.Queue.Pending.Freq, 14550300) << "from the tune still waiting, not from the radio's frequency";
}

TEST_F(UiTest, WheelOverAStepDigitChangesTheStepAndShowsIt) {
  app.StepValue = 1;
  w.vfo.WheelStepDigit(6, 1);
  EXPECT_EQ(app.StepValue, 1001);
  EXPECT_EQ(w.vfo.VFOStp[5].Caption(), "1");
  w.vfo.WheelStepDigit(6, -2);
  EXPECT_EQ(app.StepValue, 0);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

TEST_F(UiTest, FrequencyUpDownJumpToTheOtherEnd) {
  struct Case {
    std::int32_t freq, step;
    int button;
    std::int32_t expected;
    int direction;
  };
  for (const Case& c : std::vector<Case>{{999999995, 10, 0, 0, 1},
                                         {5, 10, 1, 999999999, -1},
                                         {14550000, 2500, 0, 14552500, 1},
                                         {14550000, 0, 0, 14550000, 1},
                                         {14550000, 2500, 1, 14547500, -1}}) {
    app.Queue.Request = RequestCode::Manual;
    app.Cur.Freq = c.freq;
    app.StepValue = c.step;
    w.vfo.VFOScrlBut[static_cast<std::size_t>(c.button)].Click();
    EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
    EXPECT_EQ(app.Queue.Pending.Freq, c.expected) << c.freq << (c.button == 0 ? " Up " : " Dn ") << c.step;
    EXPECT_EQ(app.SearchDirection, c.direction);
  }
}

// Keys on the focused frequency box post the same request as the buttons; page keys go ten steps.
TEST_F(UiTest, FrequencyKeysStepLikeTheButtons) {
  using Key = TextBox::NavKey;
  struct Case {
    Key key;
    std::int32_t freq;
    std::int32_t expected;
    int direction;
  };
  for (const Case& c : std::vector<Case>{{Key::Up, 14550000, 14552500, 1},
                                         {Key::Down, 14550000, 14547500, -1},
                                         {Key::PageUp, 14550000, 14575000, 1},
                                         {Key::PageDown, 14550000, 14525000, -1},
                                         {Key::PageUp, 999990000, 0, 1},
                                         {Key::PageDown, 20000, 999999999, -1}}) {
    app.Queue.Request = RequestCode::Manual;
    app.Cur.Freq = c.freq;
    app.StepValue = 2500;
    w.vfo.FreqEntry.PressNavKey(c.key);
    EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
    EXPECT_EQ(app.Queue.Pending.Freq, c.expected) << c.freq;
    EXPECT_EQ(app.SearchDirection, c.direction);
  }
}

TEST_F(UiTest, ChannelUpDownWrap) {
  struct Case {
    std::int16_t channel;
    int button;
    std::int16_t expected;
  };
  for (const Case& c : std::vector<Case>{{999, 2, 0}, {0, 3, 999}, {7, 2, 8}, {7, 3, 6}}) {
    app.Queue.Request = RequestCode::Manual;
    app.Cur.Channel = c.channel;
    w.vfo.VFOScrlBut[static_cast<std::size_t>(c.button)].Click();
    EXPECT_EQ(app.Queue.Request, RequestCode::RecallChannel);
    EXPECT_EQ(app.Queue.Pending.Channel, c.expected) << c.channel;
  }
}

// The frequency family's filter, the same in all six boxes.
struct FreqKeyCase {
  std::string text;
  char key;
  std::string expected;
  bool beep;
};

TEST_F(UiTest, FrequencyEntryKeyFilter) {
  const std::vector<FreqKeyCase> cases = {
      {"", '1', "1", false},
      {"145", '.', "145.", false},
      {"145.5", '.', "145.5", false},
      {"9999.9999", '9', "9999.99999", false},
      {"10000", '1', "10000", true},
      {"99999", '0', "99999", true},
      {"145", 'a', "145", false},
      {"145", '-', "145", false},
      {"145", '/', "145", false},
      {"145", ' ', "145", false},
      {"145", '\x8', "14", false},
  };
  for (TextBox* box : {&w.vfo.FreqEntry, &w.vfo.StepEntry, &w.memory.FreqEntry, &w.search.StartEntry}) {
    const bool vfoBox = box == &w.vfo.FreqEntry || box == &w.vfo.StepEntry;
    for (const FreqKeyCase& c : cases) {
      // A panel box puts the stored value back at once when given 10000 or more.
      if (!vfoBox && EntryMhz(c.text) >= 10000) continue;
      box->SetText(c.text);
      const int beeps = host.Beeps();
      box->TypeKey(c.key);
      EXPECT_EQ(box->Text(), c.expected) << box->Name() << " '" << c.text << "' + " << int(c.key);
      // A digit refused beeps; "10000" in a VFO box also beeps on the change itself.
      EXPECT_EQ(host.Beeps() > beeps, c.beep) << box->Name() << " '" << c.text << "' + " << int(c.key);
    }
  }
}

TEST_F(UiTest, DigitRefusedEvenWhenItWouldReplaceTheSelection) {
  w.vfo.FreqEntry.SetText("10000");
  w.vfo.FreqEntry.SetSelection(0, 5);
  const int beeps = host.Beeps();
  w.vfo.FreqEntry.TypeKey('1');
  EXPECT_EQ(w.vfo.FreqEntry.Text(), "10000");
  EXPECT_EQ(host.Beeps(), beeps + 1);
}

TEST_F(UiTest, EnterInFrequencyBoxPostsTuneAndEmptiesIt) {
  app.Cur.Mode = 1;
  w.vfo.FreqEntry.TypeText("145.5");
  w.vfo.FreqEntry.TypeKey(TextBox::kEnter);
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Freq, 14550000);
  EXPECT_EQ(app.Queue.Pending.Mode, 1);
  EXPECT_EQ(w.vfo.FreqEntry.Text(), "");
}

TEST_F(UiTest, EnterInFrequencyBoxRoundsHalfToEven) {
  w.vfo.FreqEntry.TypeText("146.520005");
  w.vfo.FreqEntry.TypeKey(TextBox::kEnter);
  EXPECT_EQ(app.Queue.Pending.Freq, 14652000);
}

TEST_F(UiTest, EnterInStepBoxSetsStepAndShowsIt) {
  w.vfo.StepEntry.TypeText("0.025");
  w.vfo.StepEntry.TypeKey(TextBox::kEnter);
  EXPECT_EQ(app.StepValue, 2500);
  EXPECT_EQ(w.vfo.VFOStp[5].Caption(), "2");
  EXPECT_EQ(w.vfo.StepEntry.Text(), "");
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);

  w.vfo.StepEntry.TypeKey(TextBox::kEnter);
  EXPECT_EQ(app.StepValue, 0) << "an empty box makes the step 0";
}

TEST_F(UiTest, EnterWithTenThousandMegahertzOrMoreIsRefused) {
  app.StepValue = 100;
  w.vfo.StepEntry.SetText("12000");
  const int beeps = host.Beeps();
  w.vfo.StepEntry.TypeKey(TextBox::kEnter);
  EXPECT_EQ(app.StepValue, 100) << "a step that fits neither display nor field is not taken";
  EXPECT_GT(host.Beeps(), beeps);

  w.vfo.FreqEntry.SetText("21475");
  w.vfo.FreqEntry.TypeKey(TextBox::kEnter);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

TEST_F(UiTest, RequestsDropAHeldSignal) {
  // Every handler that posts a request runs SignalOff while a signal is held.
  const std::vector<std::function<void()>> posting = {
      [&] { w.vfo.VFOFrq[0].Click(); },         [&] { w.vfo.VFOScrlBut[0].Click(); },
      [&] { w.vfo.VFOScrlBut[3].Click(); },     [&] { w.vfo.VSelBut.Click(); },
      [&] { w.vfo.VFOAttChk.Click(); },         [&] { w.vfo.ModulationCombo.Choose(4); },
      [&] { w.vfo.ChanEntry.TypeKey('5'); },    [&] { w.vfo.FreqEntry.TypeKey(TextBox::kEnter); },
  };
  for (std::size_t i = 0; i < posting.size(); ++i) {
    app.SignalLevel = 6;
    app.Queue.Request = RequestCode::Manual;
    posting[i]();
    EXPECT_NE(app.Queue.Request, RequestCode::Manual) << "handler " << i;
    EXPECT_EQ(app.SignalLevel, 0) << "handler " << i;
    w.vfo.ChanEntry.SetText("");
  }
}

TEST_F(UiTest, AttenuatorClickInvertsCurAttAndIgnoresItsOwnState) {
  app.Cur.Att = kFalse;
  w.vfo.VFOAttChk.Click();
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Att, kTrue);
  app.Queue.Request = RequestCode::Manual;
  w.vfo.VFOAttChk.Click();  // box now clear again, but Cur.Att is still false
  EXPECT_EQ(app.Queue.Pending.Att, kTrue);
  w.RefreshVfo();
  EXPECT_EQ(w.vfo.VFOAttChk.Value(), 0) << "the refresh brings the box back in line";
}

TEST_F(UiTest, RefreshVfoPostsNothingAndLeavesAnOpenListAlone) {
  app.Cur.Freq = 14550000;
  app.Cur.Mode = 4;
  app.Cur.Att = kTrue;
  w.RefreshVfo();
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(w.vfo.ModulationCombo.ListIndex(), 4);
  EXPECT_EQ(w.vfo.VFOAttChk.Value(), 1);
  EXPECT_EQ(w.vfo.VfoRefreshing, kFalse);
  std::string shown;
  for (const Label& l : w.vfo.VFOFrq) shown += l.Caption();
  EXPECT_EQ(shown, "014550000");

  w.vfo.ModulationCombo.DropDown();
  EXPECT_EQ(w.flags.ModeListOpen, kTrue);
  app.Cur.Mode = 6;
  w.RefreshVfo();
  EXPECT_EQ(w.vfo.ModulationCombo.ListIndex(), 4);
  w.memory.ModulationCombo.Choose(2);  // a choice in any list closes the state
  EXPECT_EQ(w.flags.ModeListOpen, kFalse);
  w.RefreshVfo();
  EXPECT_EQ(w.vfo.ModulationCombo.ListIndex(), 6);
}

TEST_F(UiTest, RefreshVfoRewritesOnlyChangedDigits) {
  app.Cur.Freq = 14550000;
  w.RefreshVfo();
  std::vector<std::shared_ptr<int>> counts;
  for (Label& l : w.vfo.VFOFrq) counts.push_back(Watch(l));
  app.Cur.Freq = 14550001;
  w.RefreshVfo();
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(*counts[k], 0) << "digit " << k + 1;
  EXPECT_EQ(*counts[8], 1);
  EXPECT_EQ(w.vfo.VFOFrq[8].Caption(), "1");
  EXPECT_EQ(w.vfo.ShownFreqText, "014550001");
}

TEST_F(UiTest, ForcedFullRewriteRepaintsDigitsShownTextDisagreesWith) {
  // Only digits that differ from ShownFreqText are written; a shorter text writes the rest too.
  for (Label& l : w.vfo.VFOFrq) l.SetCaption("8");
  app.Cur.Freq = 0;
  w.vfo.ShownFreqText = "1";
  w.RefreshVfo();
  for (const Label& l : w.vfo.VFOFrq) EXPECT_EQ(l.Caption(), "0");
}

TEST_F(UiTest, ChannelDigitsAndStepDigits) {
  app.Cur.Channel = 7;
  w.ShowChannelDigits();
  EXPECT_EQ(w.vfo.Chn[0].Caption() + w.vfo.Chn[1].Caption() + w.vfo.Chn[2].Caption(), "007");
  app.StepValue = 2500;
  w.ShowStepDigits();
  std::string step;
  for (const Label& l : w.vfo.VFOStp) step += l.Caption();
  EXPECT_EQ(step, "000002500");
}

TEST_F(UiTest, VfoChannelEntryPostsEachKeystroke) {
  std::vector<int> posted;
  for (char key : std::string("123")) {
    w.vfo.ChanEntry.TypeKey(key);
    EXPECT_EQ(app.Queue.Request, RequestCode::RecallChannel);
    posted.push_back(app.Queue.Pending.Channel);
  }
  EXPECT_EQ(posted, (std::vector<int>{1, 12, 123}));
  EXPECT_EQ(w.flags.EntryGuard, kFalse);
  w.vfo.ChanEntry.TypeKey(TextBox::kBackspace);
  w.vfo.ChanEntry.TypeKey(TextBox::kBackspace);
  w.vfo.ChanEntry.TypeKey(TextBox::kBackspace);
  EXPECT_EQ(app.Queue.Pending.Channel, 0) << "emptying the box recalls channel 0";
}

TEST_F(UiTest, ChannelEntryKeyFilter) {
  struct Case {
    char key;
    bool passes;
  };
  for (TextBox* box : {&w.vfo.ChanEntry, &w.memory.ChanEntry, &w.scan.StartEntry, &w.scan.BankEntry,
                       &w.operations.PriorityEntry}) {
    for (const Case& c : std::vector<Case>{{'5', true}, {'a', false}, {'.', false}, {'-', false}, {' ', false},
                                           {':', false}, {TextBox::kEnter, false}, {'\xE9', false}}) {
      box->SetText("");
      box->TypeKey(c.key);
      EXPECT_EQ(box->Text().empty(), !c.passes) << box->Name() << " key " << int(c.key);
    }
  }
}

TEST_F(UiTest, VfoSelectTogglesAndPostsSwitch) {
  EXPECT_EQ(w.vfo.VSelBut.Caption(), "VFO-A ");
  w.vfo.VSelBut.Click();
  EXPECT_EQ(app.VfoSelect, kTrue);
  EXPECT_EQ(w.vfo.VSelBut.Caption(), "VFO-B");
  EXPECT_EQ(app.Queue.Request, RequestCode::SwitchVfo);
  w.vfo.VSelBut.Click();
  EXPECT_EQ(app.VfoSelect, kFalse);
  EXPECT_EQ(w.vfo.VSelBut.Caption(), "VFO-A");
}

TEST_F(UiTest, ModulationChoicePostsTuneWithChosenMode) {
  app.Cur.Freq = 14550000;
  w.vfo.ModulationCombo.Choose(5);
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Mode, 5);
  EXPECT_EQ(app.Queue.Pending.Freq, 14550000);
}

TEST_F(UiTest, MemoryButtonInvertsEveryBit) {
  EXPECT_EQ(w.vfo.MemBut.Caption(), "Computer");
  w.vfo.MemBut.Click();
  EXPECT_EQ(app.Options.UseRadioMemory, 255);
  EXPECT_EQ(w.vfo.MemBut.Caption(), "RADIO");
  w.vfo.MemBut.Click();
  EXPECT_EQ(app.Options.UseRadioMemory, 0);
  EXPECT_EQ(w.vfo.MemBut.Caption(), "COMPUTER");
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

}  // namespace
}  // namespace sv::testing
