// Load All of 100 channels and the Scan rate with "Software" detection, for every protocol,
// against radiosim on a 9600 baud line; each as a share of what the line allows for the bytes
// the exchange needs.
//
// Usage: bench_transfer_rate [RADIOSIM] [SCAN_SECONDS] [PROTOCOL]
// RADIOSIM defaults to the radiosim this program was built with.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/app.h"
#include "engine/engine.h"
#include "forwarding_radio.h"
#include "platform/forms/timer.h"
#include "platform/posix_serial_port.h"
#include "qt/qt_host.h"
#include "radio/bulk_memory.h"
#include "radio/dispatch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

constexpr double kLineBytesPerSecond = 9600.0 / 10.0;
constexpr int kLoadChannels = 100;
constexpr int kScanChannels = 20;

struct Run {
  const char* sim;
  sv::Protocol protocol;
};

// Bytes on the line from the simulator's frame log: "> " lines the program sent, "< " lines the
// radio sent. CI-V lines are hex bytes; text lines show CR and LF as \r and \n. On a CI-V bus
// the radio also echoes every command it hears.
struct LineBytes {
  long program = 0;
  long radio = 0;
};

LineBytes LoggedBytes(const fs::path& log, bool civ) {
  LineBytes bytes;
  std::ifstream file(log);
  for (std::string line; std::getline(file, line);) {
    if (line.size() < 2 || (line[0] != '>' && line[0] != '<')) continue;
    const std::string body = line.substr(2);
    long n = 0;
    if (civ) {
      std::istringstream fields(body);
      for (std::string byte; fields >> byte;) ++n;
    } else {
      for (std::size_t i = 0; i < body.size(); ++i, ++n)
        if (body[i] == '\\' && i + 1 < body.size()) ++i;
    }
    if (line[0] == '>') {
      bytes.program += n;
      if (civ) bytes.radio += n;
    } else {
      bytes.radio += n;
    }
  }
  return bytes;
}

LineBytes operator-(const LineBytes& a, const LineBytes& b) { return {a.program - b.program, a.radio - b.radio}; }

// The share of the line's capacity used: the radio's direction, which the simulator paces as a
// real line would, and both directions together (a pseudo-terminal does not pace the program's
// own writes, so that figure can pass 1).
std::string Fractions(const LineBytes& bytes, double seconds) {
  return fmt::format("radio {:.2f}, both {:.2f}", static_cast<double>(bytes.radio) / kLineBytesPerSecond / seconds,
                     static_cast<double>(bytes.radio + bytes.program) / kLineBytesPerSecond / seconds);
}

class Simulator {
 public:
  Simulator(const fs::path& radiosim, const Run& run, const fs::path& dir) : link_(dir / "sim"), log_(dir / "log") {
    std::ofstream memory(dir / "memory.txt");
    for (int c = 0; c < kLoadChannels; c += 2) memory << fmt::format("{},{:.5f},AM,0\n", c, 140.0 + c * 0.025);
    memory.close();
    std::vector<std::string> args = {radiosim.string(), "--protocol", run.sim,         "--baud", "9600", "--link",
                                     link_.string(),    "--log",      log_.string(), "--memory", (dir / "memory.txt").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (dir / "sim.out").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    started_ = ::posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    std::error_code ec;
    for (int i = 0; started_ && i < 500 && !fs::exists(link_, ec); ++i) ::poll(nullptr, 0, 10);
  }
  ~Simulator() {
    if (!started_) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  bool Started() const { return started_; }
  const fs::path& Link() const { return link_; }
  const fs::path& Log() const { return log_; }

 private:
  fs::path link_, log_;
  pid_t pid_ = -1;
  bool started_ = false;
};

// Counts the channels the engine tunes.
class CountingRadio : public sv::testing::ForwardingRadio {
 public:
  using ForwardingRadio::ForwardingRadio;
  long tunes = 0;
  void TuneRadio() override {
    ++tunes;
    ForwardingRadio::TuneRadio();
  }
};

double Seconds(milliseconds d) { return static_cast<double>(d.count()) / 1000.0; }

void Measure(sv::QtHost& host, const fs::path& radiosim, const Run& run, milliseconds scanLength) {
  char pattern[] = "/tmp/sv-transfer-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return;
  const fs::path dir = pattern;
  const bool civ = run.protocol == sv::Protocol::Icom || run.protocol == sv::Protocol::Opto;
  {
    Simulator sim(radiosim, run, dir);
    sv::App app(host);
    sv::PosixCommPort port(host, [link = sim.Link()](int) { return link; });
    sv::RadioDispatch radio(app, port);
    sv::BulkMemory bulk(app, radio);
    sv::Engine engine(app);
    CountingRadio counting(radio);
    app.SetRadio(counting);
    app.SetEngine(engine);
    sv::RadioProfile& profile = app.SelectedRadio();
    profile.Protocol = run.protocol;
    profile.ComPort = 1;
    profile.BaudIndex = 4;
    profile.SignalDetect = sv::SignalDetection::Software;
    profile.Timeout = 100;
    profile.MinChan = 0;
    profile.MaxChan = kLoadChannels;
    profile.MaxFreq = 99900000;
    profile.MinFreq = 50000;
    app.StepValue = 500;
    radio.OpenRadioPort();
    if (!sim.Started() || !port.PortOpen()) {
      fmt::print("{:8}: the simulator's port did not open\n", run.sim);
      return;
    }

    std::string load = "(not offered)";
    if (run.protocol != sv::Protocol::Opto) {
      const LineBytes before = LoggedBytes(sim.Log(), civ);
      const milliseconds start = host.Elapsed();
      app.Request = sv::RequestCode::LoadAll;
      bulk.LoadAllMemories();
      const double seconds = Seconds(host.Elapsed() - start);
      const LineBytes bytes = LoggedBytes(sim.Log(), civ) - before;
      load = fmt::format("{:5.1f} s, {:3.0f}+{:3.0f} B/ch, {}", seconds,
                         static_cast<double>(bytes.program) / kLoadChannels,
                         static_cast<double>(bytes.radio) / kLoadChannels, Fractions(bytes, seconds));
    }

    for (int c = 0; c < kScanChannels; ++c) {
      sv::MemoryChannel& ch = app.Channels[static_cast<std::size_t>(c)];
      ch.Freq = 14000000 + c * 2500;
      ch.Mode = 4;
      ch.Valid = sv::kTrue;
    }
    app.Second_Timer.onTimer = [&] { engine.SecondTick(); };
    app.Second_Timer.SetInterval(1000ms);
    app.Second_Timer.Start();
    sv::Timer stop(host, "stop");
    stop.onTimer = [&] { engine.SelectMode(sv::RequestCode::Manual); };
    stop.SetInterval(scanLength);
    stop.Start();
    const LineBytes before = LoggedBytes(sim.Log(), civ);
    const long tunesBefore = counting.tunes;
    const milliseconds start = host.Elapsed();
    app.Request = sv::RequestCode::Scan;
    engine.RunScan();
    const double seconds = Seconds(host.Elapsed() - start);
    const LineBytes bytes = LoggedBytes(sim.Log(), civ) - before;
    const double channels = static_cast<double>(counting.tunes - tunesBefore);
    fmt::print("{:8}: Load All {} | Scan {:5.1f} ch/s, {}\n", run.sim, load, channels / seconds,
               Fractions(bytes, seconds));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  const fs::path radiosim = argc > 1 ? fs::path(argv[1]) : fs::path(SV_RADIOSIM_BIN);
  const milliseconds scanLength{argc > 2 ? std::stoi(argv[2]) * 1000 : 5000};
  sv::QtHost host(sv::QtHost::Mode::Headless);
  const Run runs[] = {{"icom", sv::Protocol::Icom},
                      {"opto", sv::Protocol::Opto},
                      {"kenwood", sv::Protocol::Kenwood},
                      {"aor3000", sv::Protocol::Aor3000},
                      {"aor8000", sv::Protocol::Aor8000}};
  fmt::print("9600 baud, {} channels loaded; B/ch: program + radio bytes a channel; fractions: time the line needs "
             "for the bytes / time taken\n",
             kLoadChannels);
  for (const Run& run : runs)
    if (argc <= 3 || std::string(argv[3]) == run.sim) Measure(host, radiosim, run, scanLength);
  return 0;
}
