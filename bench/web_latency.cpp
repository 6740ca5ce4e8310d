// The web page's delays against radiosim at 9600 baud: from the radio's signal changing to a
// WebSocket client's state message with the new signal, and from a POSTed tune to the tune's
// frame in radiosim's log; median and worst over the runs. Then the program's CPU share with five
// WebSocket clients connected.
// Usage: bench_web_latency [RUNS] [SECONDS]   (defaults 20 and 10)

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <charconv>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "bench_help.h"
#include "child_process.h"
#include "loopback.h"
#include "web_client.h"
#include "process_cpu.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using sv::bench::ProcessCpuSeconds;

int Signal(const std::string& message) {
  const std::string name = "\"signal\":";
  const std::size_t at = message.find(name);
  int level = -1;
  if (at != std::string::npos) std::from_chars(message.data() + at + name.size(), message.data() + message.size(), level);
  return level;
}

std::string Figures(std::vector<double> ms) {
  if (ms.empty()) return "no runs";
  std::sort(ms.begin(), ms.end());
  return fmt::format("median {:.1f} ms, worst {:.1f} ms over {} runs", ms[ms.size() / 2], ms.back(), ms.size());
}

int Lines(const fs::path& file, const std::string& line) {
  std::ifstream in(file);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_web_latency [RUNS] [SECONDS]\n"
                            "Signal change to WebSocket state message, POSTed tune to radiosim's frame log\n"
                            "(radiosim KENWOOD at 9600 baud), and CPU with 5 WebSocket clients.\n"
                            "  RUNS     signal changes and tunes to time (default 20)\n"
                            "  SECONDS  how long to measure the CPU (default 10)\n"))
    return 0;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const fs::path dir = fs::temp_directory_path() / fmt::format("sv_bench_web_{}", getpid());
  const fs::path config = dir / "home" / ".config" / "sorvanta";
  fs::create_directories(config);

  // The signal is on for 700 ms, then off for 700 ms, from the simulator's start: its edges are
  // known to the client's clock from the moment the simulator is started (a little before its
  // own clock starts, so the delays are if anything overstated).
  constexpr int kOnMs = 700;
  const Clock::time_point simStart = Clock::now();
  sv::testing::ChildProcess sim({SV_RADIOSIM_BIN, "--protocol", "kenwood", "--link", (config / "com1").string(), "--log",
                                 (dir / "sim.log").string(), "--baud", "9600", "--freq", "146.52", "--signal",
                                 fmt::format("146.52:9:{}:{}", kOnMs, kOnMs)},
                                {dir / "sim.out", {}});
  if (!sim.WaitForPath(config / "com1")) {
    std::fprintf(stderr, "radiosim did not start\n");
    return 1;
  }
  std::ofstream(config / "SORVANTA.INI") << "[Radio0]\nNAME=Simulator\nPROTOCOL=2\nPORT=1\nBAUD=4\nDETECT=2\n";
  const int port = sv::testing::FreePort();
  sv::testing::ChildProcess program({SV_SORVANTA_BIN, "--headless", "--web", fmt::format("127.0.0.1:{}", port)},
                                    {dir / "out.log", {}},
                                    {"HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=", "XDG_STATE_HOME=",
                                     "XDG_DATA_HOME=", "DISPLAY=", "WAYLAND_DISPLAY="});
  if (!program.WaitForText("web page open on")) {
    std::fprintf(stderr, "the program did not open its page: %s\n", program.Output().c_str());
    return 1;
  }

  // Signal edges to state messages.
  std::vector<double> meter;
  {
    sv::testing::RawWebSocket ws("127.0.0.1", port);
    if (!ws.Open()) {
      std::fprintf(stderr, "no WebSocket: %s\n", ws.Handshake().c_str());
      return 1;
    }
    int last = -1;
    const auto end = Clock::now() + std::chrono::milliseconds{(runs + 4) * 2 * kOnMs};
    while (static_cast<int>(meter.size()) < runs && Clock::now() < end) {
      const std::string m = ws.Next(100ms);
      if (m.empty() || m.find("\"type\":\"state\"") == std::string::npos) continue;
      const Clock::time_point at = Clock::now();
      const int level = Signal(m);
      const bool edge = last >= 0 && (last == 0) != (level == 0);
      last = level;
      if (!edge) continue;
      // The latest edge of the signal's own kind before the message came.
      const double since = std::chrono::duration<double, std::milli>(at - simStart).count();
      const double phase = std::fmod(since, 2.0 * kOnMs);
      const double delay = level != 0 ? phase : phase - kOnMs;
      if (delay >= 0 && delay < kOnMs) meter.push_back(delay);
    }
  }

  // POSTed tunes to the frame log, and to their answers.
  std::vector<double> toFrame;
  std::vector<double> toAnswer;
  for (int n = 0; n < runs; ++n) {
    const long long hz = 146000000LL + 10000LL * (n % 50);
    const std::string frame = fmt::format("> FA{:011d};", hz);
    const int before = Lines(dir / "sim.log", frame);
    const std::string request = sv::testing::HttpRequest(
        "POST", "/api/tune", fmt::format("{{\"frequency_hz\":{},\"mode\":\"FM\"}}", hz));
    const Clock::time_point t0 = Clock::now();
    sv::testing::RawClient c("127.0.0.1", port);
    c.Send(request);
    bool seen = false;
    while (!c.Closed() && Clock::now() - t0 < 10s) {
      c.ReadFor(c.Received().empty() ? 1ms : 0ms);
      if (!seen && Lines(dir / "sim.log", frame) > before) {
        seen = true;
        toFrame.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    }
    toAnswer.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (!seen && Lines(dir / "sim.log", frame) > before) toFrame.push_back(toAnswer.back());
  }

  // Back on the pulsing signal, so that the pages have its changes to take.
  sv::testing::SendHttp("127.0.0.1", port,
                        sv::testing::HttpRequest("POST", "/api/tune", "{\"frequency_hz\":146520000,\"mode\":\"FM\"}"));
  // Five pages' WebSockets for the given time, each read as it comes.
  std::vector<std::unique_ptr<sv::testing::RawWebSocket>> pages;
  for (int n = 0; n < 5; ++n) pages.push_back(std::make_unique<sv::testing::RawWebSocket>("127.0.0.1", port));
  std::size_t messages = 0;
  for (auto& p : pages) p->Open();
  const double cpu0 = ProcessCpuSeconds(program.Pid());
  const Clock::time_point w0 = Clock::now();
  while (Clock::now() - w0 < std::chrono::seconds{seconds})
    for (auto& p : pages)
      while (!p->Next(0ms).empty()) ++messages;
  const double cpu = ProcessCpuSeconds(program.Pid()) - cpu0;
  const double wall = std::chrono::duration<double>(Clock::now() - w0).count();
  pages.clear();

  const int status = program.Stop(SIGTERM);
  sim.Stop(SIGTERM);
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::printf("signal change to WebSocket state: %s\n", Figures(meter).c_str());
  std::printf("POSTed tune to radiosim's frame:  %s\n", Figures(toFrame).c_str());
  std::printf("POSTed tune to its answer:        %s\n", Figures(toAnswer).c_str());
  std::printf("CPU with 5 WebSocket clients:     %.1f%% of one core over %.1f s (%zu messages taken)\n",
              100.0 * cpu / wall, wall, messages);
  return status == 0 ? 0 : 1;
}
