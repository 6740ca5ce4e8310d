#pragma once
// A built program (the headless Sorvanta, radiosim) run as a child process by tests and
// benchmarks: started with its own arguments and environment, its output captured, waited for
// against a deadline, and always ended and reaped when it goes out of scope, so that no run is
// left behind, not even when the parent dies.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sv::testing {

// Where the child's standard output and standard error go. An empty `out` sends both through a
// pipe that this process reads (for a child that writes little, such as radiosim); an empty
// `err` sends standard error where standard output goes. Standard input is /dev/null.
struct ChildOutput {
  std::filesystem::path out;
  std::filesystem::path err;
};

class ChildProcess {
 public:
  static constexpr std::chrono::milliseconds kPatience{20000};

  // argv[0] is the program's path. `env` holds "NAME=value" entries that are added to this
  // process's environment or replace the ones of the same name.
  explicit ChildProcess(std::vector<std::string> argv, ChildOutput output = {}, std::vector<std::string> env = {});
  // `program` with `args`, its output in `outDir`/stdout.txt and its errors in `outDir`/stderr.txt.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& outDir);
  // A child still running gets SIGTERM and a moment to end in order, then SIGKILL.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False when the program could not be run at all; StartError() then says why.
  bool Started() const { return started_; }
  const std::string& StartError() const { return startError_; }
  pid_t Pid() const { return pid_; }

  // Standard output so far: its file, or what the pipe has delivered.
  std::string Output();
  // Standard error so far, when it has a file of its own.
  std::string Errors() const;
  // Waits until standard output holds `text`; false at the deadline, or once the child has
  // ended without writing it.
  bool WaitForText(std::string_view text, std::chrono::milliseconds deadline = kPatience);
  // Waits until `path` exists (a link or terminal the child makes); false at the deadline, or
  // once the child has ended.
  bool WaitForPath(const std::filesystem::path& path, std::chrono::milliseconds deadline = kPatience);
  // Sends `signal` (none for 0) and waits for the child to end: its exit status, or -1 when it
  // was ended by a signal, could not be run, or still runs at the deadline.
  int Stop(int signal, std::chrono::milliseconds deadline = kPatience);

 private:
  static constexpr int kRunning = -2;
  bool Ended();
  void Drain();
  // Waits for the child's end or new output, at most `wait`.
  void Pause(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
  bool started_ = false;
  int pidfd_ = -1;
  int pipe_ = -1;
  int status_ = kRunning;  // the raw wait status once reaped
  std::filesystem::path outFile_;
  std::filesystem::path errFile_;
  std::string piped_;
  std::string startError_;
};

// The whole of a file, empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

}  // namespace sv::testing
