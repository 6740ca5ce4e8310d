#include <string>
#include <vector>

#include "ui_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

class GlobalParmsTest : public UiTest {
 protected:
  GlobalParmsTest() {
    app.Options.ResumeTime = 10;
    app.Options.DelayTime = 2;
    app.Options.PriorityTime = 30;
  }
  GlobalParmsDialog& d = w.globalParms;
  std::vector<long> Times() const { return {app.Options.ResumeTime, app.Options.DelayTime, app.Options.PriorityTime}; }
};

TEST_F(GlobalParmsTest, ShowsTheThreeTimes) {
  d.Open();
  EXPECT_TRUE(d.window.Visible());
  EXPECT_EQ(d.window.Caption(), "Global Parms");
  EXPECT_EQ(d.frame.Caption(), "Timing Settings");
  EXPECT_EQ(d.RsmCaption.Caption(), "Resume (seconds)");
  EXPECT_EQ(d.DelayCaption.Caption(), "Delay  (seconds)");
  EXPECT_EQ(d.PriorCaption.Caption(), "Priority  (seconds)");
  EXPECT_EQ(d.RsmTxt.Text(), "10");
  EXPECT_EQ(d.DelayTxt.Text(), "2");
  EXPECT_EQ(d.PriorTxt.Text(), "30");
  EXPECT_TRUE(d.HelpCmd.Enabled());
  EXPECT_TRUE(d.UndoCmd.Enabled());
}

TEST_F(GlobalParmsTest, BoxesTakeThreeCharacters) {
  d.Open();
  for (TextBox* box : {&d.RsmTxt, &d.DelayTxt, &d.PriorTxt}) {
    box->SetSelection(0, static_cast<int>(box->Text().size()));
    box->TypeText("12345");
    EXPECT_EQ(box->Text(), "123") << box->Name();
  }
}

TEST_F(GlobalParmsTest, OkTakesTheTypedTimes) {
  d.Open();
  d.RsmTxt.UserEdit("3");
  d.DelayTxt.UserEdit("0");
  d.PriorTxt.UserEdit("999");
  d.OKCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(Times(), (std::vector<long>{3, 0, 999}));
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(GlobalParmsTest, ABoxWithoutAWholeNumberKeepsTheDialogOpenAndChangesNothing) {
  struct Case {
    TextBox GlobalParmsDialog::*box;
    std::string text;
    const char* named;
  };
  for (const Case& c : std::vector<Case>{{&GlobalParmsDialog::RsmTxt, "", "resume time"},
                                         {&GlobalParmsDialog::RsmTxt, "abc", "resume time"},
                                         {&GlobalParmsDialog::DelayTxt, "-1", "delay time"},
                                         {&GlobalParmsDialog::DelayTxt, "1.5", "delay time"},
                                         {&GlobalParmsDialog::PriorTxt, "5s", "priority time"}}) {
    d.Open();
    d.RsmTxt.UserEdit("3");
    d.DelayTxt.UserEdit("4");
    d.PriorTxt.UserEdit("5");
    (d.*c.box).UserEdit(c.text);
    const auto boxes = host.Boxes().size();
    d.OKCmd.Click();
    ASSERT_EQ(host.Boxes().size(), boxes + 1) << c.text;
    EXPECT_EQ(host.Boxes().back().title, "Global Parms");
    EXPECT_NE(host.Boxes().back().text.find(c.named), std::string::npos) << host.Boxes().back().text;
    EXPECT_NE(host.Boxes().back().text.find("from 0 to 999"), std::string::npos);
    EXPECT_TRUE(d.window.Visible()) << c.text;
    EXPECT_EQ(Times(), (std::vector<long>{10, 2, 30})) << c.text;
    d.CanCmd.Click();
  }
}

TEST_F(GlobalParmsTest, CancelKeepsTheTimesWithOrWithoutEdits) {
  d.Open();
  d.CanCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  d.Open();
  d.RsmTxt.UserEdit("99");
  d.PriorTxt.UserEdit("x");
  d.CanCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(Times(), (std::vector<long>{10, 2, 30}));
  EXPECT_TRUE(host.Boxes().empty()) << "Cancel asks nothing";
}

TEST_F(GlobalParmsTest, UndoReloadsTheStoredTimes) {
  d.Open();
  d.RsmTxt.UserEdit("99");
  d.DelayTxt.UserEdit("");
  d.UndoCmd.Click();
  EXPECT_TRUE(d.window.Visible());
  EXPECT_EQ(d.RsmTxt.Text(), "10");
  EXPECT_EQ(d.DelayTxt.Text(), "2");
  EXPECT_EQ(d.PriorTxt.Text(), "30");
  d.OKCmd.Click();
  EXPECT_EQ(Times(), (std::vector<long>{10, 2, 30}));
}

TEST_F(GlobalParmsTest, AStoredTimeTheBoxCannotTakeIsShownWholeAndKeptUnlessEdited) {
  app.Options.ResumeTime = 1000;  // the configuration allows it
  app.Options.DelayTime = 5000;
  d.Open();
  EXPECT_EQ(d.RsmTxt.Text(), "1000");
  EXPECT_EQ(d.DelayTxt.Text(), "5000");
  d.PriorTxt.UserEdit("7");
  d.OKCmd.Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(Times(), (std::vector<long>{1000, 5000, 7}));

  d.Open();
  d.DelayTxt.UserEdit("5001");
  d.OKCmd.Click();
  EXPECT_TRUE(d.window.Visible()) << "an edited box must hold 0 to 999";
  d.CanCmd.Click();
}

TEST_F(GlobalParmsTest, MenuEntryShowsTheDialogModally) {
  host.After(10ms, [&] {
    EXPECT_TRUE(d.window.Modal());
    d.RsmTxt.UserEdit("3");
    d.OKCmd.Click();
  });
  w.FindMenu("ParmsGlobal")->Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(app.Options.ResumeTime, 3);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual) << "the timings need no request";
}

}  // namespace
}  // namespace sv::testing
