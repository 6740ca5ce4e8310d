#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace sv::testing {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a file is read again while waiting for text in it or for a path.
constexpr milliseconds kLook{20};
// How long a child has to end in order before it is killed.
constexpr milliseconds kGrace{5000};

int Remaining(Clock::time_point end, milliseconds most) {
  const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
  return static_cast<int>(std::clamp(left, milliseconds{0}, most).count());
}

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const auto named = [&](const std::string& x) {
      const auto eq = x.find('=');
      return eq != std::string::npos && entry.substr(0, eq + 1) == std::string_view(x).substr(0, eq + 1);
    };
    if (std::none_of(extra.begin(), extra.end(), named)) env.emplace_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, ChildOutput output, std::vector<std::string> env)
    : outFile_(output.out), errFile_(output.err) {
  if (argv.empty()) {
    startError_ = "no program named";
    return;
  }
  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<std::string> envStrings = Environment(env);
  const std::vector<char*> args = Pointers(argv);
  const std::vector<char*> envp = Pointers(envStrings);
  const std::string out = output.out.string();
  const std::string err = output.err.string();
  int outPipe[2] = {-1, -1};
  if (out.empty() && ::pipe2(outPipe, O_CLOEXEC) != 0) {
    startError_ = std::strerror(errno);
    return;
  }
  // Tells the parent why the program could not be run; closed without a word when it runs.
  int failPipe[2];
  if (::pipe2(failPipe, O_CLOEXEC) != 0) {
    startError_ = std::strerror(errno);
    for (const int fd : outPipe)
      if (fd >= 0) ::close(fd);
    return;
  }
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    // Ends with the parent, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    const int o = out.empty() ? outPipe[1] : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = err.empty() ? o : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) {
      const int why = errno;
      (void)!::write(failPipe[1], &why, sizeof why);
      ::_exit(127);
    }
    ::execve(args[0], args.data(), envp.data());
    const int why = errno;
    (void)!::write(failPipe[1], &why, sizeof why);
    ::_exit(127);
  }
  ::close(failPipe[1]);
  if (outPipe[1] >= 0) ::close(outPipe[1]);
  if (pid_ < 0) {
    startError_ = std::strerror(errno);
    ::close(failPipe[0]);
    if (outPipe[0] >= 0) ::close(outPipe[0]);
    return;
  }
  int why = 0;
  ssize_t n;
  do n = ::read(failPipe[0], &why, sizeof why);
  while (n < 0 && errno == EINTR);
  ::close(failPipe[0]);
  pipe_ = outPipe[0];
  if (pipe_ >= 0) ::fcntl(pipe_, F_SETFL, ::fcntl(pipe_, F_GETFL) | O_NONBLOCK);
  if (n > 0) {
    startError_ = "cannot run " + argv[0] + ": " + std::strerror(why);
    ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    return;
  }
  started_ = true;
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

namespace {

std::vector<std::string> Command(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& outDir)
    : ChildProcess(Command(program, args), {outDir / "stdout.txt", outDir / "stderr.txt"}) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && Stop(SIGTERM, kGrace) < 0 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  if (pidfd_ >= 0) ::close(pidfd_);
  if (pipe_ >= 0) ::close(pipe_);
}

void ChildProcess::Drain() {
  if (pipe_ < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_, buffer, sizeof buffer);
    if (n > 0) {
      piped_.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0) {
        ::close(pipe_);
        pipe_ = -1;
      }
      return;
    }
  }
}

bool ChildProcess::Ended() {
  if (pid_ <= 0) return true;
  if (::waitpid(pid_, &status_, WNOHANG) != pid_) return false;
  pid_ = -1;
  Drain();
  return true;
}

void ChildProcess::Pause(milliseconds wait) {
  pollfd fds[2];
  nfds_t n = 0;
  if (pidfd_ >= 0 && pid_ > 0) fds[n++] = {pidfd_, POLLIN, 0};
  if (pipe_ >= 0) fds[n++] = {pipe_, POLLIN, 0};
  // Without a pidfd (an old kernel) the end is seen at the next look.
  ::poll(n > 0 ? fds : nullptr, n, static_cast<int>(wait.count()));
  Drain();
}

std::string ChildProcess::Output() {
  if (!outFile_.empty()) return ReadFile(outFile_);
  Drain();
  return piped_;
}

std::string ChildProcess::Errors() const { return errFile_.empty() ? std::string{} : ReadFile(errFile_); }

bool ChildProcess::WaitForText(std::string_view text, milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    const bool ended = Ended();
    if (Output().find(text) != std::string::npos) return true;
    if (ended || Clock::now() >= end) return false;
    // A pipe wakes the wait when output comes; a file is looked at again.
    Pause(milliseconds{Remaining(end, kLook)});
  }
}

bool ChildProcess::WaitForPath(const std::filesystem::path& path, milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    if (Ended() || Clock::now() >= end) return false;
    Pause(milliseconds{Remaining(end, kLook)});
  }
}

int ChildProcess::Stop(int signal, milliseconds deadline) {
  if (pid_ > 0 && signal != 0) ::kill(pid_, signal);
  const auto end = Clock::now() + deadline;
  while (!Ended()) {
    if (Clock::now() >= end) return -1;
    Pause(milliseconds{Remaining(end, pidfd_ >= 0 ? deadline : kLook)});
  }
  if (!started_) return -1;
  // The child's own children may keep the pipe open: what they write later is not waited for.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace sv::testing
