#include "program_on_radiosim.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <fstream>

#include "platform/forms/timer.h"

namespace sv::testing {

using namespace std::chrono_literals;

void ProgramOnRadioSim::SetUp() {
  QtApp();
  ASSERT_FALSE(dir_.path().empty());
}

void ProgramOnRadioSim::StartProgram(const std::string& simProtocol, std::vector<std::string> simArgs,
                                     const std::string& radioKeys) {
  // At the line speed of a real radio, so answers come in pieces as they would.
  simArgs.insert(simArgs.end(), {"--baud", "9600"});
  sim_ = std::make_unique<RadioSim>(SV_RADIOSIM, dir_.path(), simProtocol, simArgs);
  ASSERT_TRUE(sim_->Ready()) << "radiosim did not come up";
  const auto ini = WriteSimulatorConfig(dir_.path(), *sim_, radioKeys);
  host_ = std::make_unique<QtHost>(QtHost::Mode::Headless);
  program_ = std::make_unique<Program>(*host_, ini);
  probe_ = std::make_unique<RunProbe>(program_->app);
  probe_->onLogLine = [this](const std::string& line) { log_.push_back(line.substr(line.find(" :") + 2)); };
  program_->app.StartUp();
}

bool ProgramOnRadioSim::RunUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    program_->app.RunRequestStep();
    if (done()) return true;
  }
  return false;
}

OptionButton& ProgramOnRadioSim::ModeButton(int n) {
  return program_->window.operations.ScanModeButton[static_cast<std::size_t>(n)];
}

int ProgramOnRadioSim::OpenRigctld() {
  rigctld_ = std::make_unique<RigctldPort>(*program_);
  const std::string why = rigctld_->server.Listen(ListenAddress{"127.0.0.1", 0});
  EXPECT_EQ(why, "");
  return why.empty() ? rigctld_->server.Port() : -1;
}

void ProgramOnRadioSim::PostClickEvents() {
  // Addressed to an object of no consequence: only the host's note of the user's input matters.
  const QPointF at(4, 4);
  QCoreApplication::postEvent(&inputTarget_, new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier, &mouse_));
  QCoreApplication::postEvent(&inputTarget_, new QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::LeftButton,
                                                             Qt::NoButton, Qt::NoModifier, &mouse_));
}

void ProgramOnRadioSim::StartUserInput(std::chrono::milliseconds every) {
  inputTimer_.disconnect();
  QObject::connect(&inputTimer_, &QTimer::timeout, [this] {
    QCoreApplication::postEvent(&inputTarget_,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 0, 0, 0, QString(), false, 1,
                                              &keyboard_));
    PostClickEvents();
  });
  inputTimer_.start(static_cast<int>(every.count()));
}

void ProgramOnRadioSim::StopUserInput() { inputTimer_.stop(); }

std::vector<TimedFrame> ProgramOnRadioSim::TimedLog() const {
  std::vector<TimedFrame> frames;
  std::ifstream in(sim_->Log());
  for (std::string line; std::getline(in, line);) {
    // "1234.567 > FE FE 08 00 03 FD"
    const auto blank = line.find(' ');
    if (blank == std::string::npos || line.size() < blank + 3) continue;
    frames.push_back({std::stod(line.substr(0, blank)), line[blank + 1] == '>', line.substr(blank + 3)});
  }
  return frames;
}

int ProgramOnRadioSim::Logged(const std::string& text) const {
  return static_cast<int>(std::count(log_.begin(), log_.end(), text));
}

void ProgramOnRadioSim::ScanForHits(int mode) {
  App& app = program_->app;
  auto set = [&](int c, std::int32_t freq) {
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    ch.Freq = freq;
    ch.Mode = mode;
    ch.Valid = kTrue;
  };
  set(1, 14700000);
  set(2, 14652000);
  set(3, 14800000);
  app.Options.SignalResume = 1;
  app.Options.ResumeTime = 1;
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual; }));
  ModeButton(1).Click();
  Timer watch(*host_, "watch");
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  watch.onTimer = [&] {
    if (app.Store.Channels[2].Count >= 2 || std::chrono::steady_clock::now() > deadline) ModeButton(0).Click();
  };
  watch.SetInterval(100ms);
  watch.Start();
  ASSERT_TRUE(RunUntil([&] { return app.Queue.BaseMode == RequestCode::Manual && app.Queue.Request == RequestCode::Manual; }, 25s));
  EXPECT_GE(app.Store.Channels[2].Count, 2);
  EXPECT_EQ(app.Store.Channels[1].Count, 0);
  EXPECT_EQ(app.Store.Channels[3].Count, 0);
  for (const auto& line : log_) {
    if (line.starts_with("CH ")) {
      EXPECT_TRUE(line.starts_with("CH 002 0146.52000mhz")) << line;
    }
  }
}

}  // namespace sv::testing
