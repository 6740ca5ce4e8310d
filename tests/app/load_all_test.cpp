// Load All and Set All in the whole program on the test radio: the buttons, the stop by another
// mode button, the tuning state put back, and the frequency-file command that starts Load All.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "files/frequency_reader.h"
#include "program_fixture.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

struct LoadAllTest : testing::ProgramTest {
  // Started, in Manual on the test radio, tuned to 146.52 MHz on channel 7.
  App& Start(int maxChan) {
    App& app = ProgramTest::Start("[Radio0]\nMAXFREQ=100000000\nMINFREQ=0\nMAXCHAN=" + std::to_string(maxChan) + "\n");
    app.RunRequestStep();  // the start-up tune
    app.Cur.Freq = app.Saved.Freq = 14652000;
    app.Cur.Mode = 4;
    app.Saved.Mode = 4;
    app.Cur.Channel = app.Saved.Channel = 7;
    return app;
  }
  OptionButton& ModeButton(int n) { return program->window.operations.ScanModeButton[static_cast<std::size_t>(n)]; }
};

TEST_F(LoadAllTest, ButtonLoadsAndPutsBackTheTuningState) {
  App& app = Start(20);
  ASSERT_TRUE(ModeButton(3).Enabled());
  ASSERT_TRUE(ModeButton(4).Enabled());
  ModeButton(3).Click();
  EXPECT_EQ(app.Queue.Request, RequestCode::LoadAll);
  app.RunRequestStep();
  for (int n = 0; n < 20; ++n) EXPECT_EQ(app.Store.Channels[static_cast<std::size_t>(n)].Mode, n % 8 + 1) << n;
  EXPECT_EQ(app.Store.Channels[20].Mode, 1);
  EXPECT_EQ(app.Store.Channels[20].Freq, 0);
  EXPECT_TRUE(Logged("Loading all memorys from radio")) << ::testing::PrintToString(app.MessageLines);
  EXPECT_TRUE(Logged("Load All done: 20 channels read, 0 did not answer")) << ::testing::PrintToString(app.MessageLines);
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 4);
  EXPECT_EQ(app.Cur.Channel, 7);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_TRUE(ModeButton(0).Value());
}

TEST_F(LoadAllTest, AnotherModeButtonStopsItAndTheWindowStaysLive) {
  App& app = Start(999);
  ModeButton(3).Click();
  const auto clicked = host.Elapsed();
  host.After(milliseconds{30}, [this] { ModeButton(0).Click(); });
  app.RunRequestStep();
  EXPECT_LT(host.Elapsed() - clicked, milliseconds{100});
  EXPECT_TRUE(Logged("Entering Manual Mode"));
  EXPECT_EQ(app.Store.Channels[998].Freq, 0) << "stopped long before the end";
  EXPECT_NE(app.Store.Channels[0].Mode, 0);
  EXPECT_EQ(app.Cur.Channel, 7);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

TEST_F(LoadAllTest, SetAllOnTheTestRadioOnlyWalksTheChannels) {
  App& app = Start(20);
  app.Store.Channels[3].Freq = 14000000;
  ModeButton(4).Click();
  app.RunRequestStep();
  // From the present channel to MAXCHAN-1.
  EXPECT_TRUE(Logged("storing channels 7 to 19 into the radio")) << ::testing::PrintToString(app.MessageLines);
  EXPECT_TRUE(Logged("Set All done: 13 channels written, 0 did not answer"));
  EXPECT_EQ(app.Store.Channels[3].Freq, 14000000);
  EXPECT_EQ(app.Cur.Channel, 7);
  EXPECT_EQ(app.Cur.Freq, 14652000);
}

TEST_F(LoadAllTest, ProgressWindowFollowsLoadAllToItsEndAndCloses) {
  App& app = Start(40);
  TransferProgressWindow& progress = program->window.transfer;
  std::vector<int> shown;  // the bar's values while the window is up
  progress.Bar.Observe([&] {
    if (progress.window.Visible()) shown.push_back(progress.Bar.Value());
  });
  ModeButton(3).Click();
  app.RunRequestStep();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(progress.Bar.Maximum(), 40);
  EXPECT_EQ(shown.back(), 40) << "the bar reaches 100 %";
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(progress.ChannelLbl.Caption(), "channel 39 (40 of 40)");
  EXPECT_FALSE(progress.window.Visible()) << "closed when the transfer is done";
}

TEST_F(LoadAllTest, StoppingSetAllMidWayClosesTheProgressWindow) {
  struct Case {
    const char* how;
    std::function<void(LoadAllTest&)> stop;
  };
  for (const Case& c : {Case{"Stop button", [](LoadAllTest& t) { t.program->window.transfer.StopCmd.Click(); }},
                        Case{"title bar", [](LoadAllTest& t) { t.program->window.transfer.window.UserClose(); }},
                        Case{"Manual button", [](LoadAllTest& t) { t.ModeButton(0).Click(); }}}) {
    SCOPED_TRACE(c.how);
    App& app = Start(999);
    TransferProgressWindow& progress = program->window.transfer;
    bool upWhenStopped = false;
    host.After(milliseconds{30}, [&, this] {
      upWhenStopped = progress.window.Visible();
      c.stop(*this);
    });
    ModeButton(4).Click();
    app.RunRequestStep();
    EXPECT_TRUE(upWhenStopped);
    EXPECT_FALSE(progress.window.Visible());
    EXPECT_LT(progress.Bar.Value(), progress.Bar.Maximum()) << "stopped before the end";
    EXPECT_TRUE(Logged("Entering Manual Mode"));
    EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
    program.reset();
  }
}

TEST_F(LoadAllTest, LoadCommandInAFrequencyFileStartsLoadAll) {
  App& app = Start(5);
  const fs::path file = dir / "load.frq";
  std::ofstream(file) << "LOAD\n";
  ReadFrequencyFile(program->files, file.string());
  EXPECT_EQ(app.Queue.Request, RequestCode::LoadAll);
  app.RunRequestStep();
  for (int n = 0; n < 5; ++n) EXPECT_EQ(app.Store.Channels[static_cast<std::size_t>(n)].Mode, n % 8 + 1) << n;
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

}  // namespace
}  // namespace sv
