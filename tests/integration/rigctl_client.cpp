#include "rigctl_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "loopback.h"

namespace sv::testing {

namespace {

using Clock = std::chrono::steady_clock;

// How many lines a successful answer of `command` has: a set ends with its RPRT line instead.
int ValueLines(const std::string& command) {
  if (command.empty() || std::isupper(static_cast<unsigned char>(command[0]))) return 0;
  return command[0] == 'm' ? 2 : 1;
}

}  // namespace

RigctlClient::RigctlClient(int port) : fd_(ConnectLoopback(port)) {}

RigctlClient::~RigctlClient() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> RigctlClient::Ask(const std::string& command, std::chrono::milliseconds limit) {
  if (fd_ < 0) return std::nullopt;
  const std::string line = command + "\n";
  if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return std::nullopt;
  const int wanted = ValueLines(command);
  const auto deadline = Clock::now() + limit;
  for (;;) {
    // Complete once a RPRT line has come, or as many value lines as the read has.
    int lines = 0;
    for (std::size_t at = 0; at < pending_.size();) {
      const std::size_t end = pending_.find('\n', at);
      if (end == std::string::npos) break;
      ++lines;
      if (pending_.compare(at, 4, "RPRT") == 0 || (wanted > 0 && lines == wanted)) {
        std::string answer = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return answer;
      }
      at = end + 1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[1024];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace sv::testing
