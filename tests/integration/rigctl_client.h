#pragma once
// A client of the program's rigctld-compatible port, as tracking programs and loggers talk to it:
// one command at a time, each answer read before the next command goes. Blocking, with a deadline
// on every answer, so it runs on a thread of its own while the test's thread runs the program.

#include <chrono>
#include <optional>
#include <string>

namespace sv::testing {

class RigctlClient {
 public:
  explicit RigctlClient(int port);
  ~RigctlClient();
  RigctlClient(const RigctlClient&) = delete;
  RigctlClient& operator=(const RigctlClient&) = delete;

  bool Connected() const { return fd_ >= 0; }

  // Sends `command` with its line end and returns the answer without its last line end: the
  // "RPRT n" of a set, the value lines of a read ("f" one, "m" two), or the "RPRT n" that refuses
  // a read. Nothing when the whole answer has not come within `limit`.
  std::optional<std::string> Ask(const std::string& command,
                                 std::chrono::milliseconds limit = std::chrono::milliseconds{3000});

 private:
  int fd_ = -1;
  std::string pending_;  // bytes after the last answer taken
};

}  // namespace sv::testing
