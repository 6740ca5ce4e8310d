// Scan end to end: App, Engine, RadioDispatch and PosixCommPort on the Qt host against radiosim
// as an OPTO radio with two signals on the air, one of them keying on and off.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app.h"
#include "engine/engine.h"
#include "platform/forms/timer.h"
#include "platform/posix_serial_port.h"
#include "qt/qt_host.h"
#include "radio/dispatch.h"

extern char** environ;

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

void EnsureQtApp() {
  // Other files of the same test program may have made it already.
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "test_engine_scan";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

class EngineScratchDir {
 public:
  EngineScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "sv-engine-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~EngineScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class EngineRadioSim {
 public:
  EngineRadioSim(const fs::path& dir, const std::vector<std::string>& extra) : link_(dir / "sim") {
    std::vector<std::string> args = {SV_RADIOSIM, "--protocol", "opto", "--link", link_.string(),
                                     "--log", (dir / "log").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (dir / "sim.out").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (::posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~EngineRadioSim() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  bool Ready() const {
    for (int i = 0; i < 1000; ++i) {
      std::error_code ec;
      if (pid_ > 0 && fs::exists(link_, ec)) return true;
      ::poll(nullptr, 0, 10);
    }
    return false;
  }
  const fs::path& Link() const { return link_; }

 private:
  fs::path link_;
  pid_t pid_ = -1;
};

struct Hit {
  int channel;
  std::string line;
  milliseconds at;
};

TEST(EngineAgainstRadiosim, ScanLogsHoldsAndResumesOnTheChannelsWithSignals) {
  EnsureQtApp();
  EngineScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  EngineRadioSim sim(dir.path(), {"--signal", "146.52:9", "--signal", "151.1:9:700:1300"});
  ASSERT_TRUE(sim.Ready()) << "radiosim did not come up";

  QtHost host(QtHost::Mode::Headless);
  App app(host);
  PosixCommPort port(host, [link = sim.Link()](int) { return link; });
  RadioDispatch radio(app, port);
  Engine engine(app);
  app.radio = &radio;
  app.engine = &engine;

  RadioProfile& profile = app.SelectedRadio();
  profile.Protocol = static_cast<std::int16_t>(Protocol::Opto);
  profile.ComPort = 1;
  profile.BaudIndex = 4;
  profile.SignalDetect = 2;
  profile.Address = 8;
  profile.Timeout = 100;
  radio.OpenRadioPort();
  ASSERT_TRUE(port.PortOpen()) << port.OpenError();

  auto set = [&](int c, std::int32_t freq, bool valid) {
    MemoryChannel& ch = app.Channels[static_cast<std::size_t>(c)];
    ch.Freq = freq;
    ch.Mode = 1;
    ch.Valid = ToFlag(valid);
  };
  set(1, 14652000, true);
  set(2, 15110000, true);
  set(3, 16240000, true);
  set(4, 14652000, false);  // on the air, but not in use: never tuned
  set(10, 15500000, true);
  app.SignalResume = 1;
  app.ResumeTime = 2;

  std::vector<Hit> hits;
  std::vector<std::string> others;
  app.logEcho = [&](const std::string& line) {
    const std::string text = line.substr(line.find(" :") + 2);
    if (text.rfind("CH ", 0) == 0)
      hits.push_back({std::stoi(text.substr(3, 3)), text, host.Elapsed()});
    else
      others.push_back(text);
  };
  app.Second_Timer.onTimer = [&] { engine.SecondTick(); };
  app.Second_Timer.SetInterval(1000ms);
  app.Second_Timer.Start();

  // Stop once the keyed signal has been caught and the steady one has resumed twice, or at the
  // deadline.
  const milliseconds deadline = host.Elapsed() + 40s;
  Timer watch(host, "watch");
  watch.onTimer = [&] {
    const auto count = [&](int c) { return std::count_if(hits.begin(), hits.end(), [c](const Hit& h) { return h.channel == c; }); };
    if ((count(2) >= 1 && count(1) >= 3) || host.Elapsed() > deadline) engine.SelectMode(0);
  };
  watch.SetInterval(100ms);
  watch.Start();

  app.Request = 1;
  engine.RunScan();
  watch.Stop();

  ASSERT_LT(host.Elapsed(), deadline) << hits.size() << " hits";
  fs::copy_file(dir.path() / "log", "/tmp/engine-int/simlog", fs::copy_options::overwrite_existing);
  for (const Hit& h : hits) fprintf(stderr, "DBG %lld %s\n", (long long)h.at.count(), h.line.c_str());
  for (const Hit& h : hits) {
    ASSERT_TRUE(h.channel == 1 || h.channel == 2) << h.line;
    EXPECT_EQ(h.line, h.channel == 1 ? "CH 001 0146.52000mhz FM  S09" : "CH 002 0151.10000mhz FM  S09");
  }
  for (int quiet : {3, 4, 10}) EXPECT_EQ(app.Channels[static_cast<std::size_t>(quiet)].Count, 0) << quiet;
  EXPECT_TRUE(others.size() == 2 && others[0] == "Starting Scan Mode" && others[1] == "Entering Manual Mode")
      << "no radio errors: " << (others.empty() ? "" : others.back());

  for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
    const milliseconds gap = hits[i + 1].at - hits[i].at;
    if (hits[i].channel == 1) {
      // The steady signal is held until two ticks of the one-second timer have passed.
      EXPECT_GE(gap, 1000ms) << "hit " << i;
      EXPECT_LE(gap, 3500ms) << "hit " << i;
    } else {
      // The keyed one is held only while it lasts (700 ms), well short of the resume time.
      EXPECT_LT(gap, 1000ms) << "hit " << i;
    }
  }
  EXPECT_GT(app.Channels[1].Time, 0) << "hold time counted on the channel";
}

}  // namespace
}  // namespace sv
