// The Alerts dialog's model: the list follows the rules, Apply keeps what the boxes show or
// refuses it whole, Add and Remove change the list, Fire now keeps the boxes and fires the
// chosen rule; each change reaches the program at once.

#include "ui/alerts_dialog.h"

#include <gtest/gtest.h>

#include "test_host.h"

namespace sv::testing {
namespace {

// Two rules, one on and one off, are in place before each test, and the dialog is already open on
// them. The callbacks only record: changes counts the notices and fired keeps the index of each
// rule fired.
class AlertsDialogTest : public ::testing::Test {
 protected:
  AlertsDialogTest() {
    AlertRule a;
    a.name = "Fire";
    a.channels = "10-19";
    AlertRule b;
    b.name = "Club";
    b.enabled = false;
    app.Alerts.rules = {a, b};
    d.onRulesChanged = [this] { ++changes; };
    d.onFireNow = [this](std::size_t n) { fired.push_back(n); };
    d.Open();
  }
  // Declared in the order they depend on each other: app is built on host and d on app, so moving
  // one changes what it is built from.
  TestHost host;
  App app{host};
  AlertsDialog d{app};
  int changes = 0;
  std::vector<std::size_t> fired;
};

TEST_F(AlertsDialogTest, TheListShowsTheRulesAndTheChosenOneFillsTheBoxes) {
  ASSERT_EQ(d.RuleList.ListCount(), 2);
  EXPECT_EQ(d.RuleList.ItemText(0), "Fire");
  EXPECT_EQ(d.RuleList.ItemText(1), "(off) Club");
  EXPECT_EQ(d.NameTxt.Text(), "Fire");
  EXPECT_EQ(d.ChannelsTxt.Text(), "10-19");
  EXPECT_EQ(d.LimitTxt.Text(), "60");
  d.RuleList.SetListIndex(1);
  EXPECT_EQ(d.NameTxt.Text(), "Club");
  EXPECT_EQ(d.EnabledChk.Value(), 0);
}

TEST_F(AlertsDialogTest, ApplyKeepsTheBoxesOrRefusesThemWhole) {
  d.ChannelsTxt.SetText("12, 20-29");
  d.WebhookTxt.SetText("https://example.org/h");
  d.AtEndChk.Click();
  d.ApplyCmd.Click();
  EXPECT_EQ(app.Alerts.rules[0].channels, "12, 20-29");
  EXPECT_EQ(app.Alerts.rules[0].webhook, "https://example.org/h");
  EXPECT_TRUE(app.Alerts.rules[0].atEnd);
  EXPECT_TRUE(app.Alerts.inFile);
  EXPECT_EQ(changes, 1);

  const struct {
    TextBox* box;
    const char* text;
  } wrong[] = {{&d.ChannelsTxt, "12-"}, {&d.FreqsTxt, "fast"}, {&d.StrengthTxt, "300"}, {&d.FromTxt, "25"},
               {&d.LimitTxt, "-1"},    {&d.WebhookTxt, "ftp://x"}};
  // Each round spoils one box only. The count stays at 1, from the valid Apply above, because a
  // refusal sends no notice.
  for (const auto& w : wrong) {
    d.RuleList.SetListIndex(0);  // the boxes as kept
    // A valid edit beside the bad one: if Apply stored box after box, this name would reach the
    // rule before the refusal.
    d.NameTxt.SetText("Changed");
    w.box->SetText(w.text);
    host.AnswerNextBox(MsgResult::Ok);
    d.ApplyCmd.Click();
    EXPECT_EQ(app.Alerts.rules[0].name, "Fire") << w.text << ": nothing changed";
    EXPECT_EQ(changes, 1) << w.text;
    ASSERT_FALSE(host.Boxes().empty());
    EXPECT_NE(host.Boxes().back().text.find("The rule has not been changed."), std::string::npos);
  }
}

TEST_F(AlertsDialogTest, AddRemoveAndFireNow) {
  // The new rule goes to the end and is chosen at once; with two rules there already it is named
  // Rule 3.
  d.AddCmd.Click();
  ASSERT_EQ(app.Alerts.rules.size(), 3u);
  EXPECT_EQ(d.RuleList.ListIndex(), 2);
  EXPECT_EQ(d.NameTxt.Text(), "Rule 3");
  d.WordsTxt.SetText("fire");
  d.FireCmd.Click();
  EXPECT_EQ(fired, std::vector<std::size_t>{2});
  EXPECT_EQ(app.Alerts.rules[2].words, "fire") << "what fires is what the boxes show";
  d.RuleList.SetListIndex(0);
  d.RemoveCmd.Click();
  ASSERT_EQ(app.Alerts.rules.size(), 2u);
  EXPECT_EQ(app.Alerts.rules[0].name, "Club");
  EXPECT_EQ(d.NameTxt.Text(), "Club");
  // Club and Rule 3 are left, so these two clicks empty the list.
  d.RemoveCmd.Click();
  d.RemoveCmd.Click();
  EXPECT_TRUE(app.Alerts.rules.empty());
  EXPECT_FALSE(d.FireCmd.Enabled()) << "nothing to fire";
  EXPECT_FALSE(d.NameTxt.Enabled());
  // One for Add, one for Fire now, which stores the edited words first, and three for Remove.
  EXPECT_EQ(changes, 5);
}

}  // namespace
}  // namespace sv::testing
