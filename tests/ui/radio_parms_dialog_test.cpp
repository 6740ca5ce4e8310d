#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/protocols.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> Texts(const ComboBox& list) {
  std::vector<std::string> texts;
  for (const auto& item : list.Items()) texts.push_back(item.text);
  return texts;
}

class RadioParmsTest : public UiTest {
 protected:
  RadioParmsTest() {
    for (int n = 0; n < kRadioCount; ++n) {
      RadioProfile& r = app.Radios[static_cast<std::size_t>(n)];
      r.Name = RadioProfile::PadName("Radio" + std::to_string(n));
      r.ComPort = 1;
    }
    RadioProfile& r = app.Radios[2];
    r = RadioProfile{};
    r.Name = RadioProfile::PadName("IC-R7000");
    r.BaudIndex = 4;
    r.DataBits = 8;
    r.StopBits = 1;
    r.ComPort = 2;
    r.SignalDetect = SignalDetection::Software;
    r.Protocol = Protocol::Icom;
    r.Address = 8;
    r.MaxChan = 99;
    r.MinChan = 0;
    r.MinFreq = 2500000;
    r.MaxFreq = 200000000;
    r.Timeout = 90;
  }
  void OpenOn(int radio) {
    d.EditRadio = static_cast<std::int16_t>(radio);
    d.Open();
  }
  void Replace(TextBox& box, const std::string& text) {
    box.SetSelection(0, static_cast<int>(box.Text().size()));
    box.TypeText(text);
  }
  RadioParmsDialog& d = w.radioParms;
};

TEST_F(RadioParmsTest, OpensOnTheRadioOfTheMenuEntryWithEveryListFilled) {
  const RadioProfile before = app.Radios[2];
  OpenOn(2);
  EXPECT_TRUE(d.window.Visible());
  EXPECT_EQ(d.window.Caption(), "Radio Parms");
  EXPECT_FALSE(host.WaitCursor());
  EXPECT_FALSE(d.ParmsChanged());
  EXPECT_TRUE(d.HelpCmd.Enabled());
  EXPECT_EQ(Texts(d.RadSelCmb), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(Texts(d.PortCmb), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(Texts(d.BaudCmb), (std::vector<std::string>{" 300", " 1200", " 2400", " 4800", " 9600", "19200"}));
  EXPECT_EQ(Texts(d.BitsCmb), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(Texts(d.StopCmb), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Texts(d.OrgCmb), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(Texts(d.DetCmb), (std::vector<std::string>{"(none)", "Hardware", "Software", "Both"}));
  EXPECT_EQ(Texts(d.ProtoCmb), (std::vector<std::string>{"LOCAL", "ICOM", "KENWOOD", "AOR3000", "AOR8000", "OPTO", "HAMLIB"}));
  EXPECT_EQ(Texts(d.TimeoutCmb), (std::vector<std::string>{"30", "60", "90", "120", "150", "180", "210", "240"}));

  EXPECT_EQ(d.RadSelCmb.ListIndex(), 2);
  EXPECT_EQ(d.RadNameTxt.Text(), "IC-R7000            ") << "all 20 characters";
  EXPECT_EQ(d.PortCmb.Text(), "2");
  EXPECT_EQ(d.BaudCmb.Text(), " 9600");
  EXPECT_EQ(d.BitsCmb.Text(), "8");
  EXPECT_EQ(d.StopCmb.Text(), "1");
  EXPECT_EQ(d.FlowChk.Value(), 0);
  EXPECT_EQ(d.OrgCmb.Text(), "0");
  EXPECT_EQ(d.ChanLimTxt.Text(), "99");
  EXPECT_EQ(d.FrqLimTxt[0].Text(), "0025.00000");
  EXPECT_EQ(d.FrqLimTxt[1].Text(), "2000.00000");
  EXPECT_EQ(d.DetCmb.Text(), "Software");
  EXPECT_EQ(d.ProtoCmb.Text(), "ICOM");
  EXPECT_EQ(d.AddrTxt.Text(), "8");
  EXPECT_EQ(d.TimeoutCmb.Text(), "90");
  EXPECT_EQ(host.Beeps(), 0);

  // OK without edits writes the profile back unchanged.
  d.OKCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  const RadioProfile& after = app.Radios[2];
  EXPECT_EQ(after.Name, before.Name);
  EXPECT_EQ(after.MinFreq, before.MinFreq);
  EXPECT_EQ(after.MaxFreq, before.MaxFreq);
  EXPECT_EQ(after.Timeout, before.Timeout);
  EXPECT_EQ(after.Address, before.Address);
}

TEST_F(RadioParmsTest, ListPositionsOfTheSerialSettings) {
  RadioProfile& r = app.Radios[2];
  r.DataBits = 7;
  r.StopBits = 2;
  r.ComPort = 3;
  r.Timeout = 120;
  OpenOn(2);
  EXPECT_EQ(d.BitsCmb.ListIndex(), 0);
  EXPECT_EQ(d.StopCmb.ListIndex(), 1);
  EXPECT_EQ(d.PortCmb.ListIndex(), 2);
  EXPECT_EQ(d.TimeoutCmb.ListIndex(), 3);
}

TEST_F(RadioParmsTest, TimeoutPositionsAndValuesWithoutOne) {
  struct Case {
    std::int32_t timeout;
    int position;
    std::int32_t afterOk;
    const char* note;  // what the dialog says OK will store, when that differs
  };
  for (const Case& c : std::vector<Case>{{30, 0, 30, ""},
                                         {240, 7, 240, ""},
                                         {0, 1, 60, "not set: OK stores 60"},  // shows, and becomes, 60
                                         {100, 2, 90, "set to 100: OK stores 90"},
                                         {150, 4, 150, ""},
                                         {270, -1, 270, ""},
                                         {5000, -1, 5000, ""}}) {
    app.Radios[2].Timeout = c.timeout;
    OpenOn(2);
    EXPECT_EQ(d.TimeoutCmb.ListIndex(), c.position) << c.timeout;
    EXPECT_EQ(d.TimeoutNote.Caption(), c.note) << c.timeout;
    d.OKCmd.Click();
    EXPECT_EQ(app.Radios[2].Timeout, c.afterOk) << c.timeout;
  }
}

TEST_F(RadioParmsTest, TimeoutNoteFollowsTheUsersChoice) {
  app.Radios[2].Timeout = 0;
  OpenOn(2);
  EXPECT_EQ(d.TimeoutNote.Caption(), "not set: OK stores 60");
  d.TimeoutCmb.SetListIndex(3);
  EXPECT_EQ(d.TimeoutNote.Caption(), "not set: OK stores 120");
  d.OKCmd.Click();
  EXPECT_EQ(app.Radios[2].Timeout, 120);
  OpenOn(2);
  EXPECT_EQ(d.TimeoutNote.Caption(), "") << "a stored time-out the list shows needs no word";
}

TEST_F(RadioParmsTest, DetectionWithoutAListPositionIsKeptUntilTheUserPicksOne) {
  app.Radios[2].SignalDetect = static_cast<SignalDetection>(7);
  OpenOn(2);
  EXPECT_EQ(d.DetCmb.ListIndex(), -1);
  d.OKCmd.Click();
  EXPECT_EQ(app.Radios[2].SignalDetect, static_cast<SignalDetection>(7));
  OpenOn(2);
  d.DetCmb.Choose(1);
  d.OKCmd.Click();
  EXPECT_EQ(app.Radios[2].SignalDetect, SignalDetection::Hardware);
}

TEST_F(RadioParmsTest, ProtocolDecidesWhichFieldsAreOffered) {
  struct Case {
    const char* name;
    bool address;
    bool channels;
    bool model = false;
  };
  OpenOn(2);
  for (const Case& c : std::vector<Case>{{"LOCAL", false, true},
                                         {"ICOM", true, true},
                                         {"KENWOOD", false, true},
                                         {"AOR3000", false, true},
                                         {"AOR8000", false, true},
                                         {"OPTO", true, false},
                                         {"HAMLIB", true, true, true}}) {
    const auto items = Texts(d.ProtoCmb);
    const int position = static_cast<int>(std::find(items.begin(), items.end(), c.name) - items.begin());
    d.ProtoCmb.Choose(position);
    EXPECT_EQ(d.AddrTxt.Enabled(), c.address) << c.name;
    EXPECT_EQ(d.OrgCmb.Enabled(), c.channels) << c.name;
    EXPECT_EQ(d.ChanLimTxt.Enabled(), c.channels) << c.name;
    EXPECT_EQ(d.RigModelTxt.Enabled(), c.model) << c.name;
  }
}

TEST_F(RadioParmsTest, EveryProtocolOfTheTableIsOfferedUnderItsStoredName) {
  for (const ProtocolRow& row : kProtocols) {
    app.Radios[2].Protocol = row.code;
    OpenOn(2);
    EXPECT_EQ(d.ProtoCmb.Text(), row.name);
    d.CanCmd.Click();
  }
}

TEST_F(RadioParmsTest, ChannelLimitKeyFilter) {
  OpenOn(2);
  struct Case {
    char key;
    bool passes;
  };
  for (const Case& c : std::vector<Case>{{'0', true}, {'9', true}, {'a', false}, {' ', false}, {'-', false},
                                         {'.', false}, {':', false}, {'/', false}, {'\xe9', false},
                                         {TextBox::kBackspace, true}}) {
    char key = c.key;
    d.ChanLimTxt.onKeyPress(key);
    EXPECT_EQ(key != 0, c.passes) << static_cast<int>(c.key);
  }
}

TEST_F(RadioParmsTest, FrequencyLimitKeyFilter) {
  OpenOn(2);
  TextBox& box = d.FrqLimTxt[0];
  struct Case {
    std::string text;
    char key;
    bool passes;
    int beeps;
  };
  for (const Case& c : std::vector<Case>{{"", '5', true, 0},
                                         {"146", '.', true, 0},
                                         {"146.5", '.', false, 0},
                                         {"146", '-', false, 0},
                                         {"146", 'a', false, 0},
                                         {"146", ' ', false, 0},
                                         {"146", '/', false, 0},
                                         {"146", TextBox::kBackspace, true, 0},
                                         {"146", TextBox::kEnter, true, 0},
                                         {"9999.99999", '1', false, 1}}) {  // a full box refuses with a beep
    box.UserEdit(c.text);
    const int beeps = host.Beeps();
    char key = c.key;
    box.onKeyPress(key);
    EXPECT_EQ(key != 0, c.passes) << c.text << " + " << static_cast<int>(c.key);
    EXPECT_EQ(host.Beeps() - beeps, c.beeps) << c.text << " + " << static_cast<int>(c.key);
  }
}

TEST_F(RadioParmsTest, TypingTenThousandIntoAFrequencyLimit) {
  OpenOn(2);
  TextBox& box = d.FrqLimTxt[1];
  box.SetSelection(0, 10);
  box.TypeText("1000");
  EXPECT_EQ(host.Beeps(), 0);
  box.TypeKey('0');
  EXPECT_EQ(host.Beeps(), 1) << "the fifth digit";
  EXPECT_EQ(box.Text(), "9999.99999");
  box.TypeKey('5');
  EXPECT_EQ(host.Beeps(), 2) << "a further digit";
  EXPECT_EQ(box.Text(), "9999.99999");
}

TEST_F(RadioParmsTest, ChannelLimitStaysAboveTheMinimumAndWithin999) {
  struct Case {
    int minimum;
    std::string text;
    std::string shown;
    int beeps;
  };
  for (const Case& c : std::vector<Case>{{0, "50", "50", 0},
                                         {0, "999", "999", 0},
                                         {0, "1500", "999", 1},
                                         {1, "1", "2", 1},
                                         {0, "0", "1", 1},
                                         {0, "", "1", 1},
                                         {1, "", "2", 1}}) {
    OpenOn(2);
    d.OrgCmb.Choose(c.minimum);
    const int beeps = host.Beeps();
    d.ChanLimTxt.UserEdit(c.text);
    EXPECT_EQ(d.ChanLimTxt.Text(), c.shown) << c.minimum << " / " << c.text;
    EXPECT_EQ(host.Beeps() - beeps, c.beeps) << c.minimum << " / " << c.text;
    d.OKCmd.Click();
    EXPECT_EQ(app.Radios[2].MaxChan, std::stoi(c.shown));
  }
}

TEST_F(RadioParmsTest, RaisingTheMinimumChannelKeepsTheMaximumAboveIt) {
  OpenOn(2);
  d.ChanLimTxt.UserEdit("1");
  EXPECT_EQ(d.ChanLimTxt.Text(), "1");
  d.OrgCmb.Choose(1);
  EXPECT_EQ(d.ChanLimTxt.Text(), "2");
}

TEST_F(RadioParmsTest, FrequencyLimitIsCorrectedAsTyped) {
  struct Case {
    std::string text;
    std::string shown;
    int beeps;
  };
  for (const Case& c : std::vector<Case>{{"146.52", "146.52", 0},
                                         {"12345", "9999.99999", 1},
                                         {"-5", "0000.00000", 1},
                                         {"", "", 0}}) {
    OpenOn(2);
    const int beeps = host.Beeps();
    d.FrqLimTxt[0].UserEdit(c.text);
    EXPECT_EQ(d.FrqLimTxt[0].Text(), c.shown) << c.text;
    EXPECT_EQ(host.Beeps() - beeps, c.beeps) << c.text;
    EXPECT_TRUE(d.ParmsChanged());
  }
}

TEST_F(RadioParmsTest, EveryFieldMarksTheDialogChanged) {
  struct Case {
    const char* field;
    std::function<void(RadioParmsDialog&)> edit;
  };
  const std::vector<Case> cases{
      {"name", [](RadioParmsDialog& d) { d.RadNameTxt.TypeKey('x'); }},
      {"address", [](RadioParmsDialog& d) { d.AddrTxt.TypeKey('1'); }},
      {"hamlib model", [](RadioParmsDialog& d) { d.RigModelTxt.SetText("3040"); }},
      {"max channel", [](RadioParmsDialog& d) { d.ChanLimTxt.TypeKey('1'); }},
      {"min frequency", [](RadioParmsDialog& d) { d.FrqLimTxt[0].TypeKey(TextBox::kBackspace); }},
      {"max frequency", [](RadioParmsDialog& d) { d.FrqLimTxt[1].TypeKey(TextBox::kBackspace); }},
      {"port", [](RadioParmsDialog& d) { d.PortCmb.Choose(3); }},
      {"baud", [](RadioParmsDialog& d) { d.BaudCmb.Choose(0); }},
      {"bits", [](RadioParmsDialog& d) { d.BitsCmb.Choose(0); }},
      {"stop", [](RadioParmsDialog& d) { d.StopCmb.Choose(1); }},
      {"detect", [](RadioParmsDialog& d) { d.DetCmb.Choose(3); }},
      {"protocol", [](RadioParmsDialog& d) { d.ProtoCmb.Choose(2); }},
      {"timeout", [](RadioParmsDialog& d) { d.TimeoutCmb.Choose(7); }},
      {"flow control", [](RadioParmsDialog& d) { d.FlowChk.Click(); }},
      {"min channel", [](RadioParmsDialog& d) { d.OrgCmb.Choose(1); }},
  };
  for (const Case& c : cases) {
    OpenOn(2);
    ASSERT_FALSE(d.ParmsChanged()) << c.field;
    c.edit(d);
    EXPECT_TRUE(d.ParmsChanged()) << c.field;
    host.AnswerNextBox(MsgResult::Yes);
    d.CanCmd.Click();
  }
}

TEST_F(RadioParmsTest, OkWritesEveryFieldAndRefreshesTheRadioList) {
  w.FillRadioSelector();
  OpenOn(2);
  d.RadNameTxt.UserEdit("AR8000");
  d.PortCmb.Choose(3);
  d.BaudCmb.Choose(5);
  d.BitsCmb.Choose(0);
  d.StopCmb.Choose(1);
  d.FlowChk.Click();
  d.ProtoCmb.Choose(4);
  d.OrgCmb.Choose(1);
  d.ChanLimTxt.UserEdit("999");
  d.FrqLimTxt[0].UserEdit("0000.5");
  d.FrqLimTxt[1].UserEdit("190.000015");
  d.DetCmb.Choose(3);
  d.TimeoutCmb.Choose(7);
  d.OKCmd.Click();

  EXPECT_FALSE(d.window.Visible());
  const RadioProfile& r = app.Radios[2];
  EXPECT_EQ(r.Name, "AR8000              ");
  EXPECT_EQ(r.ComPort, 4);
  EXPECT_EQ(r.BaudIndex, 5);
  EXPECT_EQ(r.DataBits, 7);
  EXPECT_EQ(r.StopBits, 2);
  EXPECT_EQ(r.FlowControl, kTrue);
  EXPECT_EQ(r.Protocol, Protocol::Aor8000);
  EXPECT_EQ(r.MinChan, 1);
  EXPECT_EQ(r.MaxChan, 999);
  EXPECT_EQ(r.MinFreq, 50000);
  EXPECT_EQ(r.MaxFreq, 19000002) << "a half to the even neighbour";
  EXPECT_EQ(r.SignalDetect, SignalDetection::Both);
  EXPECT_EQ(r.Timeout, 240);
  EXPECT_EQ(r.Address, 8);
  EXPECT_EQ(w.operations.RadioSelCmb.ItemText(2), "AR8000              ");
  for (int n = 0; n < kRadioCount; ++n) {
    if (n == 2) continue;
    EXPECT_EQ(app.Radios[static_cast<std::size_t>(n)].Name, RadioProfile::PadName("Radio" + std::to_string(n)));
  }
}

TEST_F(RadioParmsTest, NameKeepsItsFirstTwentyCharacters) {
  OpenOn(2);
  d.RadNameTxt.UserEdit("ABCDEFGHIJKLMNOPQRSTUVWXY");
  d.OKCmd.Click();
  EXPECT_EQ(app.Radios[2].Name, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(RadioParmsTest, AnAddressThatIsNotAByteKeepsTheDialogOpen) {
  for (const std::string text : {"abc", "256", "", "-1", "1.5"}) {
    OpenOn(2);
    d.RadNameTxt.UserEdit("Changed");
    d.AddrTxt.UserEdit(text);
    const auto boxes = host.Boxes().size();
    d.OKCmd.Click();
    ASSERT_EQ(host.Boxes().size(), boxes + 1) << text;
    EXPECT_EQ(host.Boxes().back().title, "Radio Parms");
    EXPECT_NE(host.Boxes().back().text.find("from 0 to 255"), std::string::npos);
    EXPECT_TRUE(d.window.Visible()) << text;
    EXPECT_FALSE(host.WaitCursor());
    EXPECT_EQ(app.Radios[2].Name, RadioProfile::PadName("IC-R7000")) << "nothing written";
    EXPECT_EQ(d.AddrTxt.Text(), text) << "the edit stays for the user to correct";
    host.AnswerNextBox(MsgResult::Yes);
    d.CanCmd.Click();
  }
  OpenOn(2);
  d.AddrTxt.UserEdit("255");
  d.OKCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(app.Radios[2].Address, 255);
}

TEST_F(RadioParmsTest, AHamlibModelMustBeANumberAndIsKeptWhileTheBoxIsOff) {
  const auto hamlib = static_cast<int>(ProtocolIndex(static_cast<int>(Protocol::Hamlib)).value());
  for (const std::string text : {"abc", "0", "", "-1", "30.4", "12a"}) {
    OpenOn(2);
    d.ProtoCmb.Choose(hamlib);
    d.RadNameTxt.UserEdit("Changed");
    d.RigModelTxt.UserEdit(text);
    const auto boxes = host.Boxes().size();
    d.OKCmd.Click();
    ASSERT_EQ(host.Boxes().size(), boxes + 1) << text;
    EXPECT_EQ(host.Boxes().back().title, "Radio Parms");
    EXPECT_NE(host.Boxes().back().text.find("The Hamlib model \"" + text + "\" is not a number from 1 to 999999."),
              std::string::npos)
        << host.Boxes().back().text;
    EXPECT_TRUE(d.window.Visible()) << text;
    EXPECT_EQ(app.Radios[2].Name, RadioProfile::PadName("IC-R7000")) << "nothing written";
    host.AnswerNextBox(MsgResult::Yes);
    d.CanCmd.Click();
  }
  OpenOn(2);
  d.ProtoCmb.Choose(hamlib);
  d.RigModelTxt.UserEdit("3040");
  d.OKCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(app.Radios[2].Protocol, Protocol::Hamlib);
  EXPECT_EQ(app.Radios[2].RigModel, 3040);
  OpenOn(2);
  EXPECT_EQ(d.RigModelTxt.Text(), "3040");
  EXPECT_TRUE(d.RigModelTxt.Enabled());

  // Another protocol leaves the box off, whatever it holds, and the model as it was.
  d.ProtoCmb.Choose(1);
  d.RigModelTxt.UserEdit("x");
  d.OKCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(app.Radios[2].Protocol, Protocol::Icom);
  EXPECT_EQ(app.Radios[2].RigModel, 3040);
}

TEST_F(RadioParmsTest, AStoredAddressOutsideAByteIsShownWholeAndKeptWhileTheBoxIsOff) {
  app.Radios[2].Address = 1234;
  app.Radios[2].Protocol = Protocol::Kenwood;
  OpenOn(2);
  EXPECT_EQ(d.AddrTxt.Text(), "1234");
  EXPECT_FALSE(d.AddrTxt.Enabled());
  d.OKCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(app.Radios[2].Address, 1234);
}

TEST_F(RadioParmsTest, CancelAsksOnlyAfterEdits) {
  OpenOn(2);
  d.CanCmd.Click();
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_FALSE(d.window.Visible());

  OpenOn(2);
  d.RadNameTxt.UserEdit("Other");
  host.AnswerNextBox(MsgResult::No);
  d.CanCmd.Click();
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "Exit and Loose changes?");
  EXPECT_EQ(host.Boxes()[0].title, "Exit");
  EXPECT_EQ(host.Boxes()[0].buttons, MsgButtons::YesNo);
  EXPECT_TRUE(d.window.Visible());
  EXPECT_EQ(d.RadNameTxt.Text(), "Other");

  host.AnswerNextBox(MsgResult::Yes);
  d.CanCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(app.Radios[2].Name, RadioProfile::PadName("IC-R7000"));
}

TEST_F(RadioParmsTest, UndoPutsTheStoredProfileBack) {
  OpenOn(2);
  d.RadNameTxt.UserEdit("Other");
  d.ProtoCmb.Choose(5);
  d.FlowChk.Click();
  d.UndoCmd.Click();
  EXPECT_EQ(d.RadNameTxt.Text(), "IC-R7000            ");
  EXPECT_EQ(d.ProtoCmb.Text(), "ICOM");
  EXPECT_TRUE(d.OrgCmb.Enabled());
  EXPECT_EQ(d.FlowChk.Value(), 0);
  EXPECT_FALSE(d.ParmsChanged());
  d.CanCmd.Click();
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_FALSE(d.window.Visible());
}

TEST_F(RadioParmsTest, ChoosingAnotherRadioDropsTheEditsWithoutAsking) {
  OpenOn(2);
  d.RadNameTxt.UserEdit("Other");
  d.RadSelCmb.Choose(5);
  EXPECT_EQ(d.EditRadio, 5);
  EXPECT_EQ(d.RadNameTxt.Text(), RadioProfile::PadName("Radio5"));
  EXPECT_FALSE(d.ParmsChanged());
  EXPECT_TRUE(host.Boxes().empty());
  d.OKCmd.Click();
  EXPECT_EQ(app.Radios[2].Name, RadioProfile::PadName("IC-R7000"));
}

TEST_F(RadioParmsTest, MenuEntryOpensTheDialogModallyAndPostsTheChangeOfRadio) {
  for (bool ok : {true, false}) {
    app.Queue.Request = RequestCode::Manual;
    host.After(10ms, [&] {
      EXPECT_TRUE(d.window.Visible());
      EXPECT_TRUE(d.window.Modal());
      EXPECT_EQ(d.RadSelCmb.ListIndex(), 6);
      EXPECT_EQ(app.Queue.Request, RequestCode::Manual) << "nothing posted while the dialog is open";
      (ok ? d.OKCmd : d.CanCmd).Click();
    });
    w.FindMenu("ParmsRadio7")->Click();
    EXPECT_FALSE(d.window.Visible());
    EXPECT_EQ(d.EditRadio, 6);
    EXPECT_EQ(app.Queue.Request, RequestCode::ChangeRadio) << (ok ? "OK" : "Cancel");
  }
}

}  // namespace
}  // namespace sv::testing
