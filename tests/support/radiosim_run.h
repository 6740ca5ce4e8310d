#pragma once
// One radiosim run on a pseudo-terminal, for the end-to-end tests and the benchmarks: its link is
// DIR/sim, its frame log DIR/sim.log and its output DIR/sim.out. It ends (SIGTERM, then reaped)
// when it goes out of scope.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace sv::testing {

class RadioSim {
 public:
  RadioSim(const std::filesystem::path& program, const std::filesystem::path& dir, const std::string& protocol,
           const std::vector<std::string>& extra = {});

  // Bounded wait for the simulator's terminal to be in place.
  bool Ready(std::chrono::milliseconds deadline = std::chrono::seconds{10});
  void Stop() { process_.reset(); }
  // For a test that freezes the radio (SIGSTOP) and lets it go on (SIGCONT).
  pid_t Pid() const { return process_ ? process_->Pid() : -1; }

  const std::filesystem::path& Link() const { return link_; }
  const std::filesystem::path& Log() const { return log_; }
  std::vector<std::string> LogLines() const;
  int Count(const std::string& line) const;

 private:
  std::filesystem::path link_;
  std::filesystem::path log_;
  std::optional<ChildProcess> process_;
};

}  // namespace sv::testing
