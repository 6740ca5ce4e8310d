#pragma once
// A child process with its standard output and error captured into files, for tests that run
// the built program.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace sv::testing {

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& outDir);
  ~ChildProcess();

  // Polls `file` until it contains `text` or the deadline passes.
  bool WaitForText(const std::filesystem::path& file, const std::string& text,
                   std::chrono::milliseconds deadline = std::chrono::seconds{20}) const;
  // Sends the signal and waits for the exit; returns the exit status, or -1 when it did not
  // exit normally within the deadline.
  int Stop(int signal, std::chrono::milliseconds deadline = std::chrono::seconds{20});

  pid_t Pid() const { return pid_; }
  const std::filesystem::path& StdoutPath() const { return stdout_; }
  const std::filesystem::path& StderrPath() const { return stderr_; }

 private:
  pid_t pid_ = -1;
  std::filesystem::path stdout_, stderr_;
};

std::string ReadFile(const std::filesystem::path& file);

}  // namespace sv::testing
