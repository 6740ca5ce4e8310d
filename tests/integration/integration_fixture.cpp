#include "radiosim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

extern char** environ;

namespace sv::testing {

namespace fs = std::filesystem;

QCoreApplication& QtApp() {
  static int argc = 1;
  static char name[] = "test_integration";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "sv-integration-XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

RadioSim::RadioSim(const fs::path& dir, const std::string& protocol, const std::vector<std::string>& extra)
    : link_(dir / "sim"), log_(dir / "sim.log") {
  std::vector<std::string> args = {SV_RADIOSIM, "--protocol", protocol, "--link", link_.string(), "--log", log_.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = (dir / "sim.out").string();
  pid_ = ::fork();
  if (pid_ == 0) {
    // Ends with the test process, however that ends, so no simulator is left behind.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::execve(argv[0], argv.data(), environ);
    ::_exit(127);
  }
}

bool RadioSim::Ready() const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    if (pid_ > 0 && fs::exists(link_, ec)) return true;
    ::poll(nullptr, 0, 10);
  }
  return false;
}

void RadioSim::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::vector<std::string> RadioSim::LogLines() const {
  std::vector<std::string> lines;
  std::ifstream in(log_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int RadioSim::Count(const std::string& line) const {
  const auto lines = LogLines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

fs::path WriteSimulatorConfig(const fs::path& dir, const RadioSim& sim, const std::string& radio) {
  fs::create_symlink(sim.Link(), dir / "com1");
  const fs::path ini = dir / "SORVANTA.INI";
  std::ofstream(ini) << "[Radio0]\nNAME=Simulator\nBAUD=4\nBITS=8\nSTOP=1\nPORT=1\nFLOW=0\n" << radio
                     << "MAXCHAN=99\nMINCHAN=0\nTIMEOUT=100\nMAXFREQ=99900000\nMINFREQ=50000\n"
                        "[GLOBALS]\nRADIOSEL=0\n";
  return ini;
}

}  // namespace sv::testing
