// The whole program with the HAMLIB protocol against radiosim's ICOM radio: Hamlib's own CI-V
// backends open the simulator's terminal and speak to it. The IC-R7000 backend (model 3040) reads
// and sets frequency and mode but has no squelch or meter query; the IC-R7100 backend (3041) of
// the same family asks 15 01 for the squelch and 15 02 for the meter, so the Scans run on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/forms/timer.h"
#include "qt/qt_host.h"
#include "radiosim_process.h"

namespace sv {
namespace {

using namespace std::chrono_literals;

constexpr int kIcR7000 = 3040;
constexpr int kIcR7100 = 3041;

class HamlibRadiosim : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::QtApp();
    ASSERT_FALSE(dir_.path().empty());
  }

  void Start(int model, int detect, std::vector<std::string> simArgs) {
    simArgs.insert(simArgs.end(), {"--baud", "9600"});
    sim_ = std::make_unique<testing::RadioSim>(SV_RADIOSIM, dir_.path(), "icom", simArgs);
    ASSERT_TRUE(sim_->Ready()) << "radiosim did not come up";
    const auto ini = testing::WriteSimulatorConfig(
        dir_.path(), *sim_,
        "PROTOCOL=6\nADDR=8\nRIGMODEL=" + std::to_string(model) + "\nDETECT=" + std::to_string(detect) + "\n");
    host_ = std::make_unique<QtHost>(QtHost::Mode::Headless);
    program_ = std::make_unique<Program>(*host_, ini);
    program_->app.logEcho = [this](const std::string& line) { log_.push_back(line.substr(line.find(" :") + 2)); };
    program_->app.StartUp();
    ASSERT_EQ(program_->app.SelectedProtocol(), Protocol::Hamlib);
    ASSERT_EQ(program_->app.SelectedRadio().RigModel, model);
  }

  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      program_->app.RunRequestStep();
      if (done()) return true;
    }
    return false;
  }
  OptionButton& ModeButton(int n) { return program_->window.operations.ScanModeButton[static_cast<std::size_t>(n)]; }
  int Logged(const std::string& text) const { return static_cast<int>(std::count(log_.begin(), log_.end(), text)); }

  // Scans channels 1 to 3 with a signal on channel 2 until it has been hit twice.
  void ScanForHits() {
    App& app = program_->app;
    auto set = [&](int c, std::int32_t freq) {
      MemoryChannel& ch = app.Channels[static_cast<std::size_t>(c)];
      ch.Freq = freq;
      ch.Mode = 1;
      ch.Valid = kTrue;
    };
    set(1, 14700000);
    set(2, 14652000);
    set(3, 14800000);
    app.SignalResume = 1;
    app.ResumeTime = 1;
    ASSERT_TRUE(RunUntil([&] { return app.Request == RequestCode::Manual; }));
    ModeButton(1).Click();
    Timer watch(*host_, "watch");
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    watch.onTimer = [&] {
      if (app.Channels[2].Count >= 2 || std::chrono::steady_clock::now() > deadline) ModeButton(0).Click();
    };
    watch.SetInterval(100ms);
    watch.Start();
    ASSERT_TRUE(RunUntil([&] { return app.BaseMode == RequestCode::Manual && app.Request == RequestCode::Manual; }, 25s));
    EXPECT_GE(app.Channels[2].Count, 2);
    EXPECT_EQ(app.Channels[1].Count, 0);
    EXPECT_EQ(app.Channels[3].Count, 0);
    for (const auto& line : log_) {
      if (line.starts_with("CH ")) {
        EXPECT_TRUE(line.starts_with("CH 002 0146.52000mhz")) << line;
      }
    }
  }

  testing::ScratchDir dir_;
  std::unique_ptr<testing::RadioSim> sim_;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<Program> program_;
  std::vector<std::string> log_;
};

TEST_F(HamlibRadiosim, ManualFollowsAnIcR7000AndTheFrontPanelTunesIt) {
  Start(kIcR7000, 0, {"--freq", "145.0"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Request == RequestCode::Manual && app.CurFreq == 14500000; })) << app.CurFreq;
  EXPECT_EQ(app.CurMode, 1);
  program_->window.RefreshVfo();
  program_->window.vfo.VFOFrq[3].Click();
  ASSERT_EQ(app.PendingFreq, 14600000);
  EXPECT_TRUE(RunUntil([&] { return app.Request == RequestCode::Manual && app.CurFreq == 14600000; })) << app.CurFreq;
  EXPECT_GE(sim_->Count("> FE FE 08 E0 05 00 00 00 46 01 FD"), 1);  // Hamlib's own set-frequency frame
  for (const auto& line : log_) EXPECT_EQ(line.find("not responding"), std::string::npos) << line;
}

TEST_F(HamlibRadiosim, AnIcR7000WithoutASignalReportSaysSoOnce) {
  Start(kIcR7000, 2, {"--signal", "146.52:12"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Request == RequestCode::Manual && app.CurFreq != 0; }));
  EXPECT_TRUE(RunUntil([&] { return app.CurFreq != 0 && Logged("Icom IC-R7000 cannot report a signal") == 1; }, 5s));
  EXPECT_EQ(Logged("Icom IC-R7000 cannot report a signal"), 1);
}

TEST_F(HamlibRadiosim, ScanHitsBySMeterOnAnIcR7100) {
  Start(kIcR7100, 2, {"--signal", "146.52:12"});
  ScanForHits();
  EXPECT_GE(sim_->Count("> FE FE 08 E0 15 02 FD"), 1);
}

TEST_F(HamlibRadiosim, ScanHitsBySquelchOnAnIcR7100) {
  Start(kIcR7100, 1, {"--signal", "146.52:12"});
  ScanForHits();
  EXPECT_GE(sim_->Count("> FE FE 08 E0 15 01 FD"), 1);
}

TEST_F(HamlibRadiosim, ARadioThatFallsSilentIsOnePairOfMessages) {
  // Silent from 3 s to 5 s after start: the program has opened and polled before that.
  Start(kIcR7000, 0, {"--freq", "145.0", "--fault", "silent:3000:2000"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return Logged("Hamlib responding again..") == 1; }, 20s))
      << ::testing::PrintToString(log_);
  EXPECT_EQ(Logged("Hamlib not responding.."), 1);
  EXPECT_TRUE(RunUntil([&] { return app.CurFreq == 14500000; }));
}

}  // namespace
}  // namespace sv
