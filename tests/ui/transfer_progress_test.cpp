// The progress window of Load All and Set All: the bar, the channel line, the time left on the
// host's clock, Stop, and the tenths told to the run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_probe.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The engine is built after the app and destroyed before it, so the destructor takes it out of the
// app while it still exists.
struct TransferProgressTest : UiTest {
  TransferProgressTest() { app.SetEngine(engine); }
  ~TransferProgressTest() override { app.ClearEngine(); }
  TransferProgressWindow& t = w.transfer;
  RecordingEngine engine;
};

TEST(ClockText, MinutesAndSecondsHoursOnlyWhenThereAreSome) {
  struct Case {
    long secs;
    const char* text;
  };
  // Minutes get a leading zero only behind hours: 3723 is 3600 + 2 * 60 + 3 and reads 1:02:03. A
  // time below zero reads as none left.
  for (const Case& c : {Case{0, "0:00"}, Case{5, "0:05"}, Case{65, "1:05"}, Case{720, "12:00"}, Case{3599, "59:59"},
                        Case{3723, "1:02:03"}, Case{-4, "0:00"}})
    EXPECT_EQ(ClockText(seconds{c.secs}), c.text) << c.secs;
}

TEST_F(TransferProgressTest, OpensAtTheStartFillsToTheEndAndClosesItself) {
  EXPECT_FALSE(t.window.Visible());
  t.Begin("Load All", 4);
  EXPECT_TRUE(t.window.Visible());
  EXPECT_EQ(t.window.Caption(), "Load All");
  EXPECT_EQ(t.Bar.Maximum(), 4);
  EXPECT_EQ(t.Bar.Value(), 0);
  EXPECT_EQ(t.TimeLeftLbl.Caption(), "working out the time left");
  for (int done = 1; done <= 4; ++done) {
    host.Advance(milliseconds{250});
    // The channel number runs 9 ahead of the count, so a line that mixed up the two would not
    // match.
    t.Step(done, 9 + done);
    EXPECT_EQ(t.Bar.Value(), done);
    EXPECT_EQ(t.ChannelLbl.Caption(), "channel " + std::to_string(9 + done) + " (" + std::to_string(done) + " of 4)");
  }
  EXPECT_EQ(t.Bar.Value(), t.Bar.Maximum()) << "the bar reaches its end";
  EXPECT_EQ(t.TimeLeftLbl.Caption(), "less than a second left");
  // A full bar does not close the window; End does.
  EXPECT_TRUE(t.window.Visible());
  t.End();
  EXPECT_FALSE(t.window.Visible());
}

TEST_F(TransferProgressTest, TimeLeftIsThePaceSoFarOverTheChannelsToGo) {
  t.Begin("Set All", 995);
  // Before the first step there is no pace to reckon with, so the value is absent rather than 0.
  EXPECT_FALSE(t.TimeLeft());
  struct Case {
    int done;
    long elapsedMs;  // since Begin
    long left;       // seconds, rounded up
    const char* text;
  };
  // After 100 channels in 6000 ms the pace is 60 ms, and the 895 to go take 53.7 s, shown as 54.
  // By 500 channels the pace has slowed to 80 ms, so 495 more take 39.6 s, shown as 40.
  for (const Case& c : {Case{1, 60, 60, "about 1:00 left"}, Case{100, 6000, 54, "about 0:54 left"},
                        Case{500, 40000, 40, "about 0:40 left"}, Case{994, 59700, 1, "about 0:01 left"}}) {
    // The table gives total times but the clock moves by differences, so the time already passed
    // is taken off.
    host.Advance(milliseconds{c.elapsedMs} - host.Elapsed());
    t.Step(c.done, 4 + c.done);
    ASSERT_TRUE(t.TimeLeft()) << c.done;
    EXPECT_EQ(t.TimeLeft()->count(), c.left) << c.done;
    EXPECT_EQ(t.TimeLeftLbl.Caption(), c.text) << c.done;
  }
}

TEST_F(TransferProgressTest, StopAndClosingTheWindowSelectManual) {
  t.Begin("Load All", 100);
  t.Step(50, 50);
  t.StopCmd.Click();
  t.window.UserClose();
  // One request from the button and one from closing the window, each for manual mode, which is 0.
  EXPECT_EQ(engine.selected, (std::vector<int>{0, 0}));
  // The window stays until the transfer has seen the request and ended.
  EXPECT_TRUE(t.window.Visible());
  t.End();
  EXPECT_FALSE(t.window.Visible());
}

TEST_F(TransferProgressTest, EachTenthIsToldToTheRunOnce) {
  RunProbe probe(app);
  std::vector<std::string> told;
  probe.onTransferProgress = [&told](const std::string& line) { told.push_back(line); };
  struct Case {
    int total;
    std::vector<int> percents;  // the tenths told, in order
  };
  // Percentages are cut to the tenth below. With 8 channels each is 12.5%, so the third gives 37.5
  // and tells 30, and the fourth gives 50. The 40 passed over is not told afterwards, and a single
  // channel tells 100 alone.
  for (const Case& c : {Case{20, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}}, Case{8, {10, 20, 30, 50, 60, 70, 80, 100}},
                        Case{1, {100}}}) {
    told.clear();
    t.Begin("Load All", c.total);
    for (int done = 1; done <= c.total; ++done) {
      host.Advance(milliseconds{100});
      t.Step(done, done - 1);
    }
    t.End();
    ASSERT_EQ(told.size(), c.percents.size()) << c.total << ": " << ::testing::PrintToString(told);
    for (std::size_t n = 0; n < told.size(); ++n)
      EXPECT_TRUE(told[n].starts_with("Load All: " + std::to_string(c.percents[n]) + "% (channel ")) << told[n];
  }
  told.clear();
  t.Begin("Set All", 20);
  host.Advance(milliseconds{500});
  t.Step(2, 6);
  // Two channels took 500 ms, so the other 18 need 4.5 s, rounded up to 5.
  EXPECT_EQ(told, (std::vector<std::string>{"Set All: 10% (channel 6, 2 of 20), about 0:05 left"}));
}

}  // namespace
}  // namespace sv::testing
