// The whole program against radiosim for every protocol: Manual polling, a front-panel tune, a
// Scan with "Software" detection, Load All from the simulator's memory and Set All into it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/forms/timer.h"
#include "qt/qt_host.h"
#include "integration_fixture.h"
#include "app/program.h"
#include "run_probe.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct ProtocolRun {
  const char* sim;  // radiosim's name of the protocol
  int protocol;     // the configuration's PROTOCOL
  bool softwareSignal;
  bool bulk;
  // What Load All reads back for the memory file's FM, AM and USB channels.
  std::array<int, 3> loadedModes;
  // The names the simulator writes back for the program's FM, AM and USB.
  std::array<const char*, 3> storedNames;
};

class EveryProtocol : public ::testing::TestWithParam<ProtocolRun> {
 protected:
  void SetUp() override {
    testing::QtApp();
    ASSERT_FALSE(dir_.path().empty());
  }

  void Start(std::vector<std::string> simArgs) {
    // At the line speed of a real radio, so answers come in pieces as they would.
    simArgs.insert(simArgs.end(), {"--baud", "9600", "--memory", (dir_.path() / "memory.txt").string()});
    sim_ = std::make_unique<testing::RadioSim>(SV_RADIOSIM, dir_.path(), GetParam().sim, simArgs);
    ASSERT_TRUE(sim_->Ready()) << "radiosim did not come up";
    const auto ini = testing::WriteSimulatorConfig(
        dir_.path(), *sim_,
        "PROTOCOL=" + std::to_string(GetParam().protocol) + "\nADDR=8\nDETECT=" + (GetParam().softwareSignal ? "2" : "0") +
            "\nMAXCHAN=12\n");
    host_ = std::make_unique<QtHost>(QtHost::Mode::Headless);
    program_ = std::make_unique<Program>(*host_, ini);
    probe_ = std::make_unique<testing::RunProbe>(program_->app);
    probe_->onLogLine = [this](const std::string& line) { log_.push_back(line.substr(line.find(" :") + 2)); };
    program_->app.StartUp();
    // A step of 5 kHz: the AOR8000 tune line carries the step in whole kilohertz, and the
    // simulator refuses a line whose step is 0.
    program_->app.StepValue = 500;
    ASSERT_EQ(program_->app.SelectedRadio().MaxChan, 12);
  }

  void WriteMemory(const std::string& lines) { std::ofstream(dir_.path() / "memory.txt") << lines; }
  std::string ReadMemory() const {
    std::ifstream in(dir_.path() / "memory.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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

  testing::ScratchDir dir_;
  std::unique_ptr<testing::RadioSim> sim_;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<Program> program_;
  std::unique_ptr<testing::RunProbe> probe_;
  std::vector<std::string> log_;
};

TEST_P(EveryProtocol, ManualFollowsTheRadioAndTheFrontPanelTunesIt) {
  Start({"--freq", "145.0"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Request == RequestCode::Manual && app.CurFreq == 14500000; })) << app.CurFreq;
  program_->window.RefreshVfo();
  program_->window.vfo.VFOFrq[3].Click();
  ASSERT_EQ(app.PendingFreq, 14600000);
  // The polls after the tune read the new frequency back from the radio.
  EXPECT_TRUE(RunUntil([&] { return app.Request == RequestCode::Manual && app.CurFreq == 14600000; })) << app.CurFreq;
  for (const auto& line : log_) EXPECT_EQ(line.find("not responding"), std::string::npos) << line;
}

TEST_P(EveryProtocol, ScanLogsHitsOnTheSignalFrequenciesOnly) {
  if (!GetParam().softwareSignal) GTEST_SKIP() << "a pseudo-terminal has no carrier-detect line";
  Start({"--signal", "146.52:12"});
  App& app = program_->app;
  auto set = [&](int c, std::int32_t freq) {
    MemoryChannel& ch = app.Channels[static_cast<std::size_t>(c)];
    ch.Freq = freq;
    ch.Mode = 4;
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
    if (line.starts_with("CH ")) EXPECT_TRUE(line.starts_with("CH 002 0146.52000mhz")) << line;
  }
}

TEST_P(EveryProtocol, LoadAllCopiesTheRadiosMemoryAndSetAllWritesItBack) {
  if (!GetParam().bulk) {
    Start({});
    EXPECT_FALSE(ModeButton(3).Enabled());
    EXPECT_FALSE(ModeButton(4).Enabled());
    return;
  }
  WriteMemory("1,146.52000,FM,0\n5,147.00000,AM,0\n11,148.50000,USB,0\n40,150.00000,AM,0\n");
  Start({});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Request == RequestCode::Manual; }));
  app.Channels[3].Freq = 14400000;  // the radio's channel 3 is empty: the load empties it
  ModeButton(3).Click();
  ASSERT_TRUE(RunUntil([&] { return app.Request == RequestCode::Manual; }, 60s));
  const std::array<std::pair<int, std::int32_t>, 3> filled = {{{1, 14652000}, {5, 14700000}, {11, 14850000}}};
  for (int c = 0; c < 12; ++c) {
    const MemoryChannel& ch = app.Channels[static_cast<std::size_t>(c)];
    const auto it = std::find_if(filled.begin(), filled.end(), [c](const auto& f) { return f.first == c; });
    if (it == filled.end()) {
      EXPECT_EQ(ch.Freq, 0) << c;
      EXPECT_EQ(ch.Valid, kFalse) << c;
    } else {
      EXPECT_EQ(ch.Freq, it->second) << c;
      EXPECT_EQ(ch.Valid, kTrue) << c;
      EXPECT_EQ(ch.Mode, GetParam().loadedModes[static_cast<std::size_t>(it - filled.begin())]) << c;
    }
  }
  EXPECT_EQ(Logged("Loading all memorys from radio"), 1);

  // Set All from channel 0: the store's channels 0 to 11 replace the radio's.
  for (int c = 0; c < 12; ++c) app.Channels[static_cast<std::size_t>(c)] = MemoryChannel{};
  const std::array<std::uint8_t, 3> modes = {1, 4, 6};
  for (int n = 0; n < 3; ++n) {
    MemoryChannel& ch = app.Channels[static_cast<std::size_t>(2 + 4 * n)];
    ch.Freq = 14000000 + 100000 * n;
    ch.Mode = modes[static_cast<std::size_t>(n)];
    ch.Valid = kTrue;
  }
  app.CurChannel = app.SavedChannel = 0;
  ModeButton(4).Click();
  ASSERT_TRUE(RunUntil([&] { return app.Request == RequestCode::Manual; }, 90s));
  EXPECT_EQ(Logged("storing all channels into the radio"), 1);
  probe_.reset();  // before the application it observes
  program_.reset();
  sim_->Stop();
  const auto& names = GetParam().storedNames;
  EXPECT_EQ(ReadMemory(), std::string("2,140.00000,") + names[0] + ",0\n6,141.00000," + names[1] + ",0\n10,142.00000," +
                              names[2] + ",0\n40,150.00000,AM,0\n");
}

const ProtocolRun kRuns[] = {
    {"icom", 1, false, true, {3, 4, 6}, {"FM", "AM", "USB"}},
    {"opto", 5, true, false, {0, 0, 0}, {"", "", ""}},
    {"kenwood", 2, true, true, {1, 4, 6}, {"FM", "AM", "USB"}},
    {"aor3000", 3, true, true, {2, 4, 6}, {"FM", "AM", "USB"}},
    {"aor8000", 4, true, true, {2, 4, 6}, {"WFM", "AM", "USB"}},
};

INSTANTIATE_TEST_SUITE_P(Radiosim, EveryProtocol, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.sim); });

}  // namespace
}  // namespace sv
