// Scan speed: channels per second against radiosim as an OPTO radio on a 9600 baud line (as a
// share of what the line allows for the bytes each channel exchanges), and with the LOCAL test
// radio (with the process's CPU share).
//
// Usage: bench_scan_rate [RADIOSIM] [SECONDS]
// RADIOSIM defaults to ../tools/radiosim/radiosim beside this program.

#include <stdlib.h>
#include <sys/resource.h>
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
#include "platform/posix_serial_port.h"
#include "qt/qt_host.h"
#include "radio/dispatch.h"
#include "radiosim_run.h"
#include "timed_scan.h"
#include "bench_help.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::milliseconds;
using sv::bench::CountingRadio;
using sv::bench::FillQuietChannels;
using sv::bench::ScanTimers;

constexpr int kChannels = 20;

double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct ScanRun {
  long channels = 0;
  double seconds = 0;
  double cpu = 0;
};

// Scans kChannels valid channels without a signal for `length`.
ScanRun Scan(sv::QtHost& host, sv::App& app, CountingRadio& radio, milliseconds length) {
  sv::Engine engine(app);
  app.SetEngine(engine);
  app.SetRadio(radio);
  FillQuietChannels(app, kChannels, 1);
  app.Options.ScanSpeed = 0;
  const ScanTimers timers(host, app, engine, length);

  const long tunesBefore = radio.tunes;
  const milliseconds start = host.Elapsed();
  const double cpuStart = CpuSeconds();
  app.Queue.Request = sv::RequestCode::Scan;
  app.RunRequestStep();  // the loop runs Scan as the program does, until the stop timer picks Manual
  ScanRun run;
  run.seconds = static_cast<double>((host.Elapsed() - start).count()) / 1000.0;
  run.cpu = CpuSeconds() - cpuStart;
  run.channels = radio.tunes - tunesBefore;
  app.ClearEngine();
  return run;
}

// Bytes the radio sent and received, from its frame log ("> " received, "< " sent, hex bytes).
std::pair<long, long> LoggedBytes(const fs::path& log) {
  long in = 0;
  long out = 0;
  std::ifstream file(log);
  for (std::string line; std::getline(file, line);) {
    if (line.size() < 2) continue;
    std::istringstream fields(line.substr(2));
    long n = 0;
    for (std::string byte; fields >> byte;) ++n;
    (line[0] == '>' ? in : out) += n;
  }
  return {in, out};
}

void LocalRun(sv::QtHost& host, milliseconds length) {
  sv::App app(host);
  sv::PosixCommPort port(host, [](int) { return fs::path{}; });
  sv::RadioDispatch dispatch(app, port);
  CountingRadio radio(dispatch);
  // LOCAL, no signal detection, no time-out: each read is the hundred-yield wait.
  const ScanRun run = Scan(host, app, radio, length);
  fmt::print("LOCAL:  {:.1f} channels/s over {:.1f} s, CPU {:.0f}% of one core\n", run.channels / run.seconds,
             run.seconds, 100.0 * run.cpu / run.seconds);
}

bool OptoRun(sv::QtHost& host, const fs::path& radiosim, milliseconds length) {
  char pattern[] = "/tmp/sv-scanrate-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return false;
  const fs::path dir = pattern;
  bool ok = false;
  {
    sv::testing::RadioSim sim(radiosim, dir, "opto", {"--baud", "9600"});
    if (!sim.Ready(5000ms)) fmt::print(stderr, "radiosim did not come up: {}\n", radiosim.string());
    const fs::path log = sim.Log();
    sv::App app(host);
    sv::PosixCommPort port(host, [link = sim.Link()](int) { return link; });
    sv::RadioDispatch dispatch(app, port);
    CountingRadio radio(dispatch);
    sv::RadioProfile& profile = app.SelectedRadio();
    profile.Protocol = sv::Protocol::Opto;
    profile.ComPort = 1;
    profile.BaudIndex = 4;  // 9600
    profile.SignalDetect = sv::SignalDetection::Software;
    profile.Timeout = 100;
    dispatch.OpenRadioPort();
    if (port.PortOpen()) {
      const auto [inBefore, outBefore] = LoggedBytes(log);
      const ScanRun run = Scan(host, app, radio, length);
      const auto [in, out] = LoggedBytes(log);
      // On a CI-V bus every command comes back as the radio's echo before its reply, all on
      // the one line the radio paces: commands plus replies, 10 bits a byte. (The frame log
      // holds commands and replies, not the echoes.)
      const double channels = static_cast<double>(run.channels);
      const double commands = static_cast<double>(in - inBefore) / channels;
      const double replies = static_cast<double>(out - outBefore) / channels;
      const double lineAllows = 9600.0 / 10.0 / (commands + replies);
      const double rate = channels / run.seconds;
      fmt::print("OPTO 9600: {:.2f} channels/s over {:.1f} s; {:.1f} command + {:.1f} reply bytes a channel; "
                 "the line allows {:.1f} channels/s; fraction {:.2f}; CPU {:.0f}%\n",
                 rate, run.seconds, commands, replies, lineAllows, rate / lineAllows, 100.0 * run.cpu / run.seconds);
      ok = true;
    } else {
      fmt::print(stderr, "the simulator's port did not open: {}\n", port.OpenError());
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_scan_rate [RADIOSIM] [SECONDS]\n"
                            "Scan speed against radiosim as an OPTO radio at 9600 baud, and with the LOCAL test radio.\n"
                            "  RADIOSIM  the simulator to run (default: ../tools/radiosim/radiosim beside this program)\n"
                            "  SECONDS   how long each scan runs (default 10)\n"))
    return 0;
  QCoreApplication qt(argc, argv);
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path radiosim = argc > 1 ? fs::path(argv[1]) : self.parent_path().parent_path() / "tools/radiosim/radiosim";
  const milliseconds length{argc > 2 ? std::atoi(argv[2]) * 1000 : 10000};

  sv::QtHost host(sv::QtHost::Mode::Headless);
  LocalRun(host, length);
  return OptoRun(host, radiosim, length) ? 0 : 1;
}
