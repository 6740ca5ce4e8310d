// The radio link end to end: App, RadioDispatch and PosixCommPort on the Qt host,
// against the radiosim binary on a pseudo-terminal reached through a "com1" link beside the
// configuration file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app.h"
#include "platform/paths.h"
#include "platform/posix_serial_port.h"
#include "qt/qt_host.h"
#include "radio/dispatch.h"
#include "integration_fixture.h"
#include "run_probe.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using testing::QtApp;
using testing::RadioSim;
using testing::RunProbe;
using testing::ScratchDir;

class RadioAgainstRadiosim : public ::testing::Test {
 protected:
  void SetUp() override {
    QtApp();
    ASSERT_FALSE(dir_.path().empty());
  }

  // Starts the simulator and the program, whose radio 1 is on COM1; `radio` holds the protocol's
  // keys of the configuration.
  void Start(const std::vector<std::string>& simArgs, const std::string& simProtocol = "icom",
             const std::string& radio = "PROTOCOL=1\nADDR=8\nDETECT=0\n") {
    sim_ = std::make_unique<RadioSim>(SV_RADIOSIM, dir_.path(), simProtocol, simArgs);
    ASSERT_TRUE(sim_->Ready()) << "radiosim did not come up";
    const fs::path ini = testing::WriteSimulatorConfig(dir_.path(), *sim_, radio);

    host_ = std::make_unique<QtHost>(QtHost::Mode::Headless);
    app_ = std::make_unique<App>(*host_);
    port_ = std::make_unique<PosixCommPort>(*host_, [app = app_.get()](int n) { return ComPortDevice(n, app->IniPath); });
    radio_ = std::make_unique<RadioDispatch>(*app_, *port_);
    app_->SetRadio(*radio_);
    app_->IniPath = ini;
    probe_ = std::make_unique<RunProbe>(*app_);
    probe_->onLogLine = [this](const std::string& line) {
      const auto colon = line.find(" :");
      log_.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
    };
    app_->Initialise();
    ASSERT_TRUE(port_->PortOpen()) << port_->OpenError();
    ASSERT_EQ(app_->Queue.Request, RequestCode::Manual);
  }

  void TearDown() override {
    radio_.reset();
    port_.reset();
    probe_.reset();  // it lets go of the application it observes
    app_.reset();
    host_.reset();
    sim_.reset();
  }

  // Runs loop steps until `done` holds (then `more` steps beyond) or the deadline passes.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 15s) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      app_->RunRequestStep();
      ++steps_;
      if (done()) return true;
    }
    return false;
  }

  void RunSteps(int n) {
    for (int i = 0; i < n; ++i) app_->RunRequestStep();
  }

  int LogCount(const std::string& prefix) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  int SimCount(const std::string& line) const { return sim_->Count(line); }

  ScratchDir dir_;
  std::unique_ptr<RadioSim> sim_;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<App> app_;
  std::unique_ptr<RunProbe> probe_;
  std::unique_ptr<PosixCommPort> port_;
  std::unique_ptr<RadioDispatch> radio_;
  std::vector<std::string> log_;
  long steps_ = 0;
};

TEST_F(RadioAgainstRadiosim, IcomManualPollFollowsTheRadio) {
  Start({"--freq", "146.52", "--mode", "AM"});
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14652000 && app_->Cur.Mode == 4; }))
      << "Cur.Freq " << app_->Cur.Freq << " Cur.Mode " << int(app_->Cur.Mode);
  RunSteps(3);
  EXPECT_GE(sim_->Count("> FE FE 08 00 03 FD"), 4);
  EXPECT_GE(sim_->Count("> FE FE 08 00 04 FD"), 4);
  EXPECT_GE(sim_->Count("< FE FE 00 08 03 00 00 52 46 01 FD"), 4);
  EXPECT_EQ(app_->Saved.Freq, 14652000);

  // A tune goes out, and the poll then reads the radio's new frequency and mode.
  app_->Queue.Pending.Freq = 14567890;
  app_->Queue.Pending.Mode = 2;
  app_->Queue.Request = RequestCode::Tune;
  app_->RunRequestStep();
  EXPECT_EQ(app_->Queue.Request, RequestCode::Manual);
  EXPECT_EQ(sim_->Count("> FE FE 08 00 05 00 89 67 45 01 FD"), 1);
  EXPECT_EQ(sim_->Count("> FE FE 08 00 06 05 02 FD"), 1);
  app_->Cur.Freq = 0;
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14567890 && app_->Cur.Mode == 2; }));
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(RadioAgainstRadiosim, IcomSilentSpellIsReportedOnceAndItsEndOnce) {
  Start({"--freq", "146.52", "--fault", "silent:1500:1500"});
  ASSERT_TRUE(RunUntil([&] { return LogCount("ICOM responding again..") > 0; }, 20s)) << steps_ << " steps";
  const auto again = Clock::now();
  RunUntil([&] { return Clock::now() - again > 500ms; });
  ASSERT_EQ(LogCount("ICOM not responding! Cmd="), 1);
  // The spell starts between two frames; whichever of the poll's two commands it meets first is the
  // one reported.
  EXPECT_TRUE(log_[0] == "ICOM not responding! Cmd=3" || log_[0] == "ICOM not responding! Cmd=4") << log_[0];
  EXPECT_EQ(LogCount("ICOM responding again.."), 1);
  EXPECT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[1], "ICOM responding again..");
  EXPECT_EQ(app_->Cur.Freq, 14652000);
}

TEST_F(RadioAgainstRadiosim, IcomMisbehavingRadioIsStillRead) {
  Start({"--freq", "146.52", "--mode", "USB", "--fault", "garbage:2", "--fault", "split:5", "--fault", "announce"});
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14652000 && app_->Cur.Mode == 6; }));
  RunSteps(20);
  EXPECT_EQ(app_->Cur.Freq, 14652000);
  EXPECT_EQ(app_->Cur.Mode, 6);
}

TEST_F(RadioAgainstRadiosim, IcomRadioThatGoesAwayLeavesTheLoopRunning) {
  Start({"--freq", "146.52"});
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14652000; }));
  sim_->Stop();
  // The loop keeps stepping, the outage is reported once, and the dead terminal is let go.
  const auto start = Clock::now();
  long steps = 0;
  while (Clock::now() - start < 1s) {
    app_->RunRequestStep();
    ++steps;
  }
  EXPECT_GT(steps, 10);
  EXPECT_EQ(LogCount("ICOM not responding! Cmd="), 1);
  EXPECT_EQ(LogCount("Com port 1 lost"), 1);
  EXPECT_FALSE(port_->PortOpen());
}

TEST_F(RadioAgainstRadiosim, IcomRadioThatComesBackIsPickedUpAgain) {
  Start({"--freq", "146.52"});
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14652000; }));
  sim_.reset();  // the terminal hangs up and its link goes
  ASSERT_TRUE(RunUntil([&] { return LogCount("Com port 1 lost") > 0; }, 10s)) << ::testing::PrintToString(log_);
  // The radio returns on a new terminal behind the same link, tuned elsewhere.
  sim_ = std::make_unique<RadioSim>(SV_RADIOSIM, dir_.path(), "icom", std::vector<std::string>{"--freq", "145.5"});
  ASSERT_TRUE(sim_->Ready());
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14550000; }, 20s)) << ::testing::PrintToString(log_);
  ASSERT_EQ(log_.size(), 4u) << ::testing::PrintToString(log_);
  EXPECT_EQ(log_[0].rfind("ICOM not responding! Cmd=", 0), 0u) << log_[0];
  EXPECT_EQ(log_[1], "Com port 1 lost");
  EXPECT_EQ(log_[2], "Com port 1 open again");
  EXPECT_EQ(log_[3], "ICOM responding again..");
  EXPECT_TRUE(port_->PortOpen());
}

// The radio stays away for seconds, its link gone: the port waits for that link, opens nothing
// else meanwhile (not the fallback of the COM rule), and picks the radio up when it is back.
TEST_F(RadioAgainstRadiosim, IcomRadioAwayForSecondsIsWaitedForOnItsOwnLink) {
  Start({"--freq", "146.52"});
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14652000; }));
  // As with README's recipe, where com1 is the simulator's own link and goes with it.
  sim_.reset();
  fs::remove(dir_.path() / "com1");
  ASSERT_TRUE(RunUntil([&] { return LogCount("Com port 1 lost") > 0; }, 10s)) << ::testing::PrintToString(log_);
  RunUntil([] { return false; }, 4s);
  EXPECT_EQ(LogCount("Com port 1 open again"), 0) << port_->OpenError();
  EXPECT_FALSE(port_->PortOpen());
  sim_ = std::make_unique<RadioSim>(SV_RADIOSIM, dir_.path(), "icom", std::vector<std::string>{"--freq", "145.5"});
  ASSERT_TRUE(sim_->Ready());
  fs::create_symlink(sim_->Link(), dir_.path() / "com1");
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14550000; }, 20s)) << ::testing::PrintToString(log_);
  EXPECT_EQ(LogCount("Com port 1 open again"), 1);
  EXPECT_EQ(LogCount("ICOM responding again.."), 1);
}

// Traffic between two other stations before every answer costs nothing: each command goes out once.
TEST_F(RadioAgainstRadiosim, IcomOtherStationsTrafficIsSkipped) {
  Start({"--freq", "146.52", "--fault", "announce"});
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14652000; }));
  const int freqBefore = SimCount("> FE FE 08 00 03 FD");
  const int modeBefore = SimCount("> FE FE 08 00 04 FD");
  RunSteps(40);
  // One frequency and one mode read per step; a busy machine may cost a time-out now and then,
  // where the traffic would cost one on every command.
  EXPECT_LE(SimCount("> FE FE 08 00 03 FD") - freqBefore, 44);
  EXPECT_LE(SimCount("> FE FE 08 00 04 FD") - modeBefore, 44);
  EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(RadioAgainstRadiosim, OptoStartsAndReportsItsSquelch) {
  Start({"--address", "173", "--freq", "146.52", "--signal", "146.52:9"}, "opto", "PROTOCOL=5\nADDR=173\nDETECT=2\n");
  EXPECT_EQ(SimCount("> FE FE AD 00 7F 02 FD"), 1);
  EXPECT_EQ(SimCount("< FE FE 00 AD FB FD"), 1);
  EXPECT_EQ(radio_->Line().RadioSilent, kFalse);

  // The Manual poll reads the radio; the signal is read as the signal handling would.
  ASSERT_TRUE(RunUntil([&] { return app_->Cur.Freq == 14652000; }));
  radio_->ReadRadioSignal();
  EXPECT_EQ(app_->SignalLevel, 9);
  EXPECT_EQ(SimCount("> FE FE AD 00 15 01 FD"), 1);

  // Off the signal the squelch closes.
  app_->Queue.Pending.Freq = 14600000;
  app_->Queue.Pending.Mode = 1;
  app_->Queue.Request = RequestCode::Tune;
  app_->RunRequestStep();
  radio_->ReadRadioSignal();
  EXPECT_EQ(app_->SignalLevel, 0);
  EXPECT_EQ(SimCount("> FE FE AD 00 15 01 FD"), 2);
  EXPECT_TRUE(log_.empty()) << log_.front();
}

}  // namespace
}  // namespace sv
