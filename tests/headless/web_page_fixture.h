#pragma once
// The headless program on radiosim with its web page open, for the end-to-end tests of the page:
// the simulator, the configuration, the program and the small readers of its answers.

#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "loopback.h"
#include "radiosim_run.h"
#include "scratch_dir.h"
#include "web_client.h"

namespace sv::testing::web {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An IPv4 address of this machine that is not loopback, else 0.0.0.0 (reached through loopback:
// what counts is where the page listens, not where a client comes from).
inline std::string OutsideAddress() {
  ifaddrs* list = nullptr;
  std::string found;
  if (::getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a != nullptr && found.empty(); a = a->ifa_next) {
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK) ||
          !(a->ifa_flags & IFF_UP))
        continue;
      char text[INET_ADDRSTRLEN];
      ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
      found = text;
    }
    ::freeifaddrs(list);
  }
  return found;
}

// What a thousand short connections may leave resident: the sanitizers keep freed memory in
// quarantine, so their build is allowed more.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr long kFloodKb = 48 * 1024;
#else
inline constexpr long kFloodKb = 8 * 1024;
#endif

inline long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

// The first whole number named `key` in the JSON text; -1 when there is none.
inline long long JsonInt(const std::string& json, const std::string& key) {
  const std::string name = "\"" + key + "\":";
  const std::size_t at = json.find(name);
  if (at == std::string::npos) return -1;
  long long value = -1;
  const char* from = json.data() + at + name.size();
  const auto r = std::from_chars(from, json.data() + json.size(), value);
  return r.ec == std::errc{} ? value : -1;
}

class WebPage : public ::testing::Test {
 protected:
  // `listen` empty: 127.0.0.1.
  void Start(const std::string& listen = {}, const std::string& webKeys = {}) {
    const fs::path config = home_ / ".config" / "sorvanta";
    fs::create_directories(config);
    sim_ = std::make_unique<RadioSim>(SV_RADIOSIM, dir_, "kenwood",
                                      std::vector<std::string>{"--baud", "9600", "--freq", "146.52", "--signal",
                                                               "146.52:9:1500:1500", "--signal", "162.55:7:1000:1000"});
    ASSERT_TRUE(sim_->Ready()) << ReadFile(dir_ / "sim.out");
    fs::create_symlink(sim_->Link(), config / "com1");
    std::ofstream(config / "SORVANTA.INI") << "[Radio0]\nNAME=Simulator\nPROTOCOL=2\nPORT=1\nBAUD=4\nDETECT=2\n"
                                              "[GLOBALS]\nLOGGING=1\n[Web]\nSTATION=Shack\n"
                                           << webKeys;
    std::ofstream(dir_ / "channels.frq") << "1 146.52 FM 0 0 VALID NODELAY \n2 162.55 FM 0 0 VALID NODELAY \n";
    fs::create_directories(home_ / ".local/share/sorvanta/recordings");
    std::ofstream(home_ / ".local/share/sorvanta/recordings/one.wav") << "RIFF0123456789";
    std::ofstream(dir_ / "secret.txt") << "not for the page";
    port_ = FreePort();
    address_ = listen.empty() ? "127.0.0.1" : listen;
    client_ = address_ == "0.0.0.0" ? "127.0.0.1" : address_;
    const std::string where = address_ + ":" + std::to_string(port_);
    program_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{SV_SORVANTA_BIN, "--headless", (dir_ / "channels.frq").string(), "--web", where},
        ChildOutput{dir_ / "out.txt", dir_ / "err.txt"},
        std::vector<std::string>{"HOME=" + home_.string(), "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "XDG_DATA_HOME=",
                                 "DISPLAY=", "WAYLAND_DISPLAY="});
    ASSERT_TRUE(program_->WaitForText("web page open on " + std::string(webKeys.empty() ? "http" : "https") + "://" + where)) << program_->Output() << program_->Errors();
    ASSERT_TRUE(program_->WaitForText("Processed Frequency File")) << program_->Output();
  }
  void TearDown() override {
    if (program_) {
      EXPECT_EQ(program_->Stop(SIGTERM), 0) << program_->Errors();
    }
    if (sim_) sim_->Stop();
  }

  HttpAnswer Get(const std::string& target, const std::string& headers = {}) {
    return SendHttp(client_, port_, HttpRequest("GET", target, {}, headers));
  }
  HttpAnswer Post(const std::string& target, const std::string& body, const std::string& headers = {}) {
    return SendHttp(client_, port_, HttpRequest("POST", target, body, headers));
  }
  // Asks for the state until `ok` holds.
  bool StateBecomes(const std::function<bool(const std::string&)>& ok, std::chrono::milliseconds deadline = 15s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      if (ok(Get("/api/state", auth_).body)) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  int TuneFrames(const std::string& hz11) const { return sim_->Count("> FA" + hz11 + ";"); }

  ScratchDir scratch_{"sv-webpage"};
  fs::path dir_ = scratch_.path();
  fs::path home_ = dir_ / "home";
  std::unique_ptr<RadioSim> sim_;
  std::unique_ptr<ChildProcess> program_;
  std::string address_;
  std::string client_;
  std::string auth_;  // headers that carry the token
  int port_ = 0;
};


// The program's path on PATH, empty when there is none (children are run without a shell).
inline std::string Which(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

// What a program printed, run to its end.
inline std::string RunToEnd(const std::vector<std::string>& argv, const fs::path& dir, int* status = nullptr) {
  ChildProcess child(argv, ChildOutput{dir / "run.out", dir / "run.err"});
  const int rc = child.Stop(0, 30s);
  if (status) *status = rc;
  return ReadFile(dir / "run.out");
}


}  // namespace sv::testing::web
