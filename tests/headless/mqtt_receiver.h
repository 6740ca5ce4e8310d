#pragma once
// A headless Sorvanta on a Kenwood radiosim at 9600 baud, publishing to a test's broker: the
// pieces the MQTT tests share.

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "loopback.h"
#include "mosquitto_run.h"
#include "radiosim_run.h"

namespace sv::testing {

struct Receiver {
  // `mqtt` is the [MQTT] section's lines but for BROKER (no section when `brokerPort` is 0);
  // `frq` the frequency file opened at start; `more` further sections of the configuration.
  Receiver(const std::filesystem::path& dir, int brokerPort, const std::string& mqtt, const std::string& frq,
           const std::vector<std::string>& signals, const std::string& more = {})
      : dir_(dir) {
    std::filesystem::create_directories(dir);
    std::vector<std::string> simArgs = {"--baud", "9600"};
    for (const std::string& s : signals) {
      simArgs.push_back("--signal");
      simArgs.push_back(s);
    }
    sim = std::make_unique<RadioSim>(SV_RADIOSIM, dir, "kenwood", simArgs);
    if (!sim->Ready()) return;
    std::filesystem::create_symlink(sim->Link(), dir / "com1");
    std::ofstream(dir / "SORVANTA.INI") << "[Radio0]\nNAME=Sim\nPROTOCOL=2\nPORT=1\nDETECT=2\nBAUD=4\n"
                                        << "MAXFREQ=130000000\nMINFREQ=2500000\n"
                                        << "[GLOBALS]\nRADIOSEL=0\nLOGGING=1\n"
                                        << (brokerPort != 0 ? "[MQTT]\nBROKER=127.0.0.1:" + std::to_string(brokerPort) + "\n" + mqtt : "")
                                        << more;
    std::ofstream(dir / "run.frq") << frq;
    rigctldPort = FreePort();
    program = std::make_unique<ChildProcess>(
        std::vector<std::string>{SV_SORVANTA_BIN, "--headless", "--config", (dir / "SORVANTA.INI").string(),
                                 "--rigctld", "127.0.0.1:" + std::to_string(rigctldPort), (dir / "run.frq").string()},
        ChildOutput{dir / "stdout.txt", dir / "stderr.txt"},
        std::vector<std::string>{"XDG_STATE_HOME=" + (dir / "state").string(), "DISPLAY=", "WAYLAND_DISPLAY="});
  }
  ~Receiver() {
    program.reset();
    sim.reset();
  }

  std::string Log() { return program ? program->Output() : std::string{}; }
  std::string HitLog() const { return ReadFile(dir_ / "state" / "sorvanta" / "hits.csv"); }
  int LogCount(const std::string& text) {
    const std::string log = Log();
    int n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  // One rigctld read, as Hamlib's client asks it.
  std::string RigctlRead(const std::string& command) const {
    const int fd = ConnectLoopbackWithin(rigctldPort, std::chrono::seconds{5});
    if (fd < 0) return {};
    const std::string line = command + "\n";
    (void)::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds{5};
    while (out.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<RadioSim> sim;
  std::unique_ptr<ChildProcess> program;
  int rigctldPort = 0;
};

// The lines of a subscriber's output on one topic, payloads only.
inline std::vector<std::string> Payloads(const std::string& lines, const std::string& topic) {
  std::vector<std::string> out;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(topic + " ")) out.push_back(line.substr(topic.size() + 1));
  return out;
}

// The text of a JSON field in a flat object: "key":"text" or "key":number.
inline std::string Field(const std::string& json, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const auto at = json.find(tag);
  if (at == std::string::npos) return {};
  auto from = at + tag.size();
  if (json[from] == '"') {
    const auto end = json.find('"', from + 1);
    return json.substr(from + 1, end - from - 1);
  }
  const auto end = json.find_first_of(",}", from);
  return json.substr(from, end - from);
}

}  // namespace sv::testing
