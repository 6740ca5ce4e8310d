// Load All of 100 channels and the Scan rate with "Software" detection, for every protocol,
// against radiosim on a 9600 and a 19200 baud line; each as a share of what the line allows for
// the bytes the exchange needs. Beside each scan, Hamlib's rigctl with the backend of a real
// radio of the protocol steps through the same channels on the same simulator (tune, mode,
// signal read a channel), for comparison.
//
// Usage: bench_transfer_rate [RADIOSIM] [SCAN_SECONDS] [PROTOCOL]
// RADIOSIM defaults to the radiosim this program was built with.

#include <signal.h>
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
#include "radio/bulk_memory.h"
#include "radio/dispatch.h"
#include "child_process.h"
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

constexpr int kLoadChannels = 100;
constexpr int kScanChannels = 20;
// Hamlib's rigctl steps through the scan's channels this many times.
constexpr int kPeerPasses = 3;

struct Run {
  const char* name;  // for the figures and the PROTOCOL argument
  const char* sim;
  sv::Protocol protocol;
  int address;          // the CI-V address of the Hamlib backend's radio, or -1
  int hamlibModel;      // rigctl's -m
  const char* backend;  // its name, for the figures
  const char* level;    // the backend's signal read
};

// Characters a second: ten bits each (start, eight data bits, stop).
double LineBytesPerSecond(int baud) { return baud / 10.0; }

int BaudIndex(int baud) { return baud == 19200 ? 5 : 4; }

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

// The share of the line's capacity used: the radio's direction, and the two-way line limit of an
// exchange that waits for each answer (the simulator paces both directions, as a real line does).
// On a CI-V bus the two directions share one wire, and the radio's bytes already hold the echo of
// the program's: the two-way figure is the radio's.
std::string Fractions(const LineBytes& bytes, double seconds, int baud, bool civ) {
  const double line = LineBytesPerSecond(baud);
  const long twoWay = civ ? bytes.radio : bytes.radio + bytes.program;
  return fmt::format("radio {:.2f}, both {:.2f}", static_cast<double>(bytes.radio) / line / seconds,
                     static_cast<double>(twoWay) / line / seconds);
}

// The simulator with every other channel of its memory filled, for Load All to read.
sv::testing::RadioSim StartSimulator(const fs::path& radiosim, const Run& run, const fs::path& dir, int baud) {
  std::ofstream memory(dir / "memory.txt");
  for (int c = 0; c < kLoadChannels; c += 2) memory << fmt::format("{},{:.5f},AM,0\n", c, 140.0 + c * 0.025);
  memory.close();
  std::vector<std::string> args = {"--baud", std::to_string(baud), "--memory", (dir / "memory.txt").string()};
  if (run.address >= 0) args.insert(args.end(), {"--address", std::to_string(run.address)});
  return sv::testing::RadioSim(radiosim, dir, run.sim, args);
}

double Seconds(milliseconds d) { return static_cast<double>(d.count()) / 1000.0; }

// rigctl with the run's backend on the simulator's terminal, stepping `kPeerPasses` times through
// the channels FillQuietChannels fills (AM, no signal there): frequency, mode and a signal read a
// channel, as the program's scan does.
std::string MeasurePeer(const Run& run, const sv::testing::RadioSim& sim, const fs::path& dir, bool civ, int baud) {
  {
    std::ofstream commands(dir / "peer.txt");
    for (int pass = 0; pass < kPeerPasses; ++pass)
      for (int c = 0; c < kScanChannels; ++c)
        commands << fmt::format("F {}\nM AM 0\n{}\n", (14000000 + c * 2500) * 10, run.level);
  }
  const std::string shell = fmt::format("exec rigctl -m {} -r '{}' -s {} < '{}'", run.hamlibModel, sim.Link().string(),
                                        baud, (dir / "peer.txt").string());
  const LineBytes before = LoggedBytes(sim.Log(), civ);
  const auto start = std::chrono::steady_clock::now();
  sv::testing::ChildProcess rigctl({"/bin/sh", "-c", shell}, {dir / "peer.out", dir / "peer.err"});
  const int status = rigctl.Started() ? rigctl.Stop(0, 120s) : -1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) return fmt::format("Hamlib {}: rigctl ended with {}", run.backend, status);
  // rigctl reports a command that failed or timed out with a line holding "error".
  const std::string said = sv::testing::ReadFile(dir / "peer.out") + sv::testing::ReadFile(dir / "peer.err");
  long errors = 0;
  for (std::size_t at = said.find("error"); at != std::string::npos; at = said.find("error", at + 1)) ++errors;
  const LineBytes bytes = LoggedBytes(sim.Log(), civ) - before;
  const double channels = kPeerPasses * kScanChannels;
  return fmt::format("Hamlib {} {:5.1f} ch/s, {}{}", run.backend, channels / seconds, Fractions(bytes, seconds, baud, civ),
                     errors > 0 ? fmt::format(" ({} errors)", errors) : std::string());
}

void Measure(sv::QtHost& host, const fs::path& radiosim, const Run& run, milliseconds scanLength, int baud) {
  char pattern[] = "/tmp/sv-transfer-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return;
  const fs::path dir = pattern;
  // The simulator's kind of line, whichever driver speaks to it.
  const bool civ = std::string_view(run.sim) == "icom" || std::string_view(run.sim) == "opto";
  {
    sv::testing::RadioSim sim = StartSimulator(radiosim, run, dir, baud);
    const bool started = sim.Ready(5000ms);
    std::string program;
    {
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
    if (run.protocol == sv::Protocol::Hamlib) {
      // Hamlib opens the COM port's device itself: the link beside the configuration.
      app.IniPath = dir / "SORVANTA.INI";
      std::error_code linked;
      fs::create_symlink(sim.Link(), dir / "com1", linked);
      profile.RigModel = run.hamlibModel;
    }
    profile.ComPort = 1;
    profile.BaudIndex = BaudIndex(baud);
    if (run.address >= 0) profile.Address = static_cast<std::int16_t>(run.address);
    profile.SignalDetect = sv::SignalDetection::Software;
    profile.Timeout = 100;
    profile.MinChan = 0;
    profile.MaxChan = kLoadChannels;
    profile.MaxFreq = 99900000;
    profile.MinFreq = 50000;
    app.StepValue = 500;
    radio.OpenRadioPort();
    const bool open = run.protocol == sv::Protocol::Hamlib ? radio.Driver().OwnPortOpen() : port.PortOpen();
    if (!started || !open) {
      fmt::print("{:8} {:5}: the simulator's port did not open\n", run.name, baud);
      return;
    }

    std::string load = "(not offered)";
    if (run.protocol != sv::Protocol::Opto && radio.Driver().HasMemoryTransfer()) {
      const LineBytes before = LoggedBytes(sim.Log(), civ);
      const milliseconds start = host.Elapsed();
      app.Queue.Request = sv::RequestCode::LoadAll;
      bulk.LoadAllMemories();
      const double seconds = Seconds(host.Elapsed() - start);
      const LineBytes bytes = LoggedBytes(sim.Log(), civ) - before;
      load = fmt::format("{:5.1f} s, {:3.0f}+{:3.0f} B/ch, {}", seconds,
                         static_cast<double>(bytes.program) / kLoadChannels,
                         static_cast<double>(bytes.radio) / kLoadChannels, Fractions(bytes, seconds, baud, civ));
    }

    FillQuietChannels(app, kScanChannels, 4);
    const ScanTimers timers(host, app, engine, scanLength);
    const LineBytes before = LoggedBytes(sim.Log(), civ);
    const long tunesBefore = counting.tunes;
    const milliseconds start = host.Elapsed();
    app.Queue.Request = sv::RequestCode::Scan;
    // As the program's request loop runs a scan: the host knows the loop is busy.
    host.SetScanning(true);
    engine.RunScan();
    host.SetScanning(false);
    const double seconds = Seconds(host.Elapsed() - start);
    const LineBytes bytes = LoggedBytes(sim.Log(), civ) - before;
    const double channels = static_cast<double>(counting.tunes - tunesBefore);
    program = fmt::format("{:8} {:5}: Load All {} | Scan {:5.1f} ch/s, {:2.0f}+{:2.0f} B/ch, {}", run.name, baud, load,
                          channels / seconds, static_cast<double>(bytes.program) / channels,
                          static_cast<double>(bytes.radio) / channels, Fractions(bytes, seconds, baud, civ));
    }
    // The program's port is closed: the peer has the simulator to itself.
    fmt::print("{} | {}\n", program, MeasurePeer(run, sim, dir, civ, baud));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_transfer_rate [RADIOSIM] [SCAN_SECONDS] [PROTOCOL]\n"
                            "Load All and Scan against radiosim at 9600 and 19200 baud, beside Hamlib's rigctl stepping\n"
                            "through the same channels on the same simulator.\n"
                            "  RADIOSIM      the simulator to run (default: the one built with this program)\n"
                            "  SCAN_SECONDS  how long each scan runs (default 5)\n"
                            "  PROTOCOL      icom, opto, kenwood, aor3000, aor8000 or hamlib alone (default: all)\n"))
    return 0;
  QCoreApplication qt(argc, argv);
  const fs::path radiosim = argc > 1 ? fs::path(argv[1]) : fs::path(SV_RADIOSIM_BIN);
  const milliseconds scanLength{argc > 2 ? std::stoi(argv[2]) * 1000 : 5000};
  sv::QtHost host(sv::QtHost::Mode::Headless);
  // HAMLIB drives the simulated IC-R7100 through the same backend rigctl uses.
  const Run runs[] = {{"icom", "icom", sv::Protocol::Icom, 52, 3041, "IC-R7100", "l RAWSTR"},
                      {"opto", "opto", sv::Protocol::Opto, 128, 3052, "OptoScan535", "l RAWSTR"},
                      {"kenwood", "kenwood", sv::Protocol::Kenwood, -1, 2014, "TS-2000", "l STRENGTH"},
                      {"aor3000", "aor3000", sv::Protocol::Aor3000, -1, 5006, "AR3000A", "l RAWSTR"},
                      {"aor8000", "aor8000", sv::Protocol::Aor8000, -1, 5002, "AR8000", "l STRENGTH"},
                      {"hamlib", "icom", sv::Protocol::Hamlib, 52, 3041, "IC-R7100", "l RAWSTR"}};
  fmt::print("{} channels loaded; B/ch: program + radio bytes a channel; fractions: time the line needs "
             "for the bytes / time taken\n",
             kLoadChannels);
  for (const int baud : {9600, 19200})
    for (const Run& run : runs)
      if (argc <= 3 || std::string(argv[3]) == run.name) Measure(host, radiosim, run, scanLength, baud);
  return 0;
}
