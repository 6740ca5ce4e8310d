// Round trips per second on the rigctld port of the headless program (LOCAL radio), and in the
// same run on Hamlib's own rigctld with its dummy radio (model 1), each driven the same way: one
// client, one command at a time, waiting for each answer.
// Usage: bench_rigctld_rate [round trips per command]   (default 20000, at most 3 s each)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "child_process.h"
#include "loopback.h"
#include "bench_help.h"

namespace {

// A program found the way a shell finds it.
std::string InPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t colon = std::min(dirs.find(':', at), dirs.size());
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(at, colon - at)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    at = colon + 1;
  }
  return name;
}

// Sends `command` up to `count` times (or for 3 seconds, for a slow server), each after the whole
// answer (`lines` lines) to the one before.
double RoundTripsPerSecond(int fd, const std::string& command, int lines, int count) {
  const std::string line = command + "\n";
  char buf[4096];
  const auto t0 = std::chrono::steady_clock::now();
  int done = 0;
  for (; done < count && std::chrono::steady_clock::now() - t0 < std::chrono::seconds{3}; ++done) {
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return 0;
    int seen = 0;
    while (seen < lines) {
      const ssize_t got = recv(fd, buf, sizeof buf, 0);
      if (got <= 0) return 0;
      for (ssize_t i = 0; i < got; ++i) seen += buf[i] == '\n';
    }
  }
  return done / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Server {
  const char* name;
  int port;
  std::unique_ptr<sv::testing::ChildProcess> process;
};

}  // namespace

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_rigctld_rate [ROUND_TRIPS]\n"
                            "Round trips per second on the program's rigctld port and on Hamlib's rigctld (dummy radio).\n"
                            "  ROUND_TRIPS  round trips per command (default 20000, at most 3 s each)\n"))
    return 0;
  namespace fs = std::filesystem;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  const fs::path dir = fs::temp_directory_path() / fmt::format("sv_bench_rigctld_{}", getpid());
  fs::create_directories(dir);

  const int ours = sv::testing::FreePort();
  const int theirs = sv::testing::FreePort() == ours ? ours + 1 : sv::testing::FreePort();
  std::vector<Server> servers;
  servers.push_back({"sorvanta --headless (LOCAL radio)", ours,
                     std::make_unique<sv::testing::ChildProcess>(
                         std::vector<std::string>{SV_SORVANTA_BIN, "--headless", "--config", (dir / "SORVANTA.INI").string(),
                                                  "--rigctld", fmt::format("127.0.0.1:{}", ours)},
                         sv::testing::ChildOutput{dir / "sorvanta.log", {}})});
  servers.push_back({"Hamlib rigctld -m 1 (dummy)", theirs,
                     std::make_unique<sv::testing::ChildProcess>(
                         std::vector<std::string>{InPath("rigctld"), "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(theirs)},
                         sv::testing::ChildOutput{dir / "rigctld.log", {}})});

  struct Case {
    const char* command;
    int lines;
  };
  const Case cases[] = {{"f", 1}, {"m", 2}, {"\\get_dcd", 1}, {"l STRENGTH", 1}, {"F 145000000", 1}};
  std::printf("rigctld round trips per second, up to %d (or 3 s) per command, one client\n", count);
  std::printf("%-14s %16s %16s\n", "command", "sorvanta", "rigctld dummy");
  std::vector<int> fds;
  for (const Server& s : servers) fds.push_back(sv::testing::ConnectLoopbackWithin(s.port, std::chrono::seconds{30}));
  for (const Case& c : cases) {
    std::vector<double> rates;
    for (int fd : fds) rates.push_back(fd < 0 ? 0 : RoundTripsPerSecond(fd, c.command, c.lines, count));
    std::printf("%-14s %16.0f %16.0f\n", c.command, rates[0], rates[1]);
  }
  for (int fd : fds)
    if (fd >= 0) close(fd);
  servers.clear();  // each server is ended and reaped
  std::error_code ec;
  fs::remove_all(dir, ec);
  return fds[0] < 0 || fds[1] < 0 ? 1 : 0;
}
