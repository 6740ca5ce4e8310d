// How long the headless program's rigctld port takes to answer `f` while its HAMLIB radio is
// silent: Hamlib waits out its time-out on every poll of the radio, and the port must go on
// answering meanwhile. The radio is a pseudo-terminal nobody answers on, linked as com1.
// Usage: bench_hamlib_port_answer [--seconds N] [--model M] [--timeout MS] [--program PATH] [--help]

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "child_process.h"
#include "loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

// One `f`, in milliseconds until its answer line; negative when the port failed.
double AnswerTime(int fd) {
  // The clock starts before the send, so the time covers the whole round trip.
  const auto t0 = Clock::now();
  // MSG_NOSIGNAL makes a closed connection a failed send; without it SIGPIPE could end the bench
  // before it prints.
  if (send(fd, "f\n", 2, MSG_NOSIGNAL) != 2) return -1;
  char buf[256];
  // TCP may deliver the answer in pieces, so reading goes on until a piece holds the newline.
  while (true) {
    pollfd p{fd, POLLIN, 0};
    // The 10 s limit is for each wait, and starts again after every piece received.
    if (poll(&p, 1, 10000) <= 0) return -1;
    const ssize_t got = recv(fd, buf, sizeof buf, 0);
    if (got <= 0) return -1;
    if (std::string_view(buf, static_cast<std::size_t>(got)).find('\n') != std::string_view::npos) break;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void Usage() {
  std::puts(
      "Usage: bench_hamlib_port_answer [--seconds N] [--model M] [--timeout MS] [--program PATH]\n"
      "Starts sorvanta headless with a HAMLIB radio (Hamlib model M, default 3041, IC-R7100) on a\n"
      "pseudo-terminal nobody answers, with the profile's time-out MS (default 200), and asks its\n"
      "rigctld port `f` every 20 ms for N seconds (default 10) while the silent radio is polled.\n"
      "Prints the answer time's median, 90th percentile and maximum.\n"
      "  --program PATH  the sorvanta to measure (default: the one of this build), to compare builds\n"
      "  --help  this text");
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // Line buffering brings each line out at once even when the output goes to a file or a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int seconds = 10;
  int model = 3041;
  int timeout = 200;
  std::string program = SV_SORVANTA_BIN;
  // An option that needs a value but stands last fails the `i + 1 < argc` test and ends in the
  // usage text with status 2, as an unknown one does.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      Usage();
      return 0;
    }
    if (i + 1 < argc && arg == "--seconds") {
      // atoi gives 0 for text that is no number, and max raises that to 1 second.
      seconds = std::max(1, std::atoi(argv[++i]));
    } else if (i + 1 < argc && arg == "--model") {
      model = std::atoi(argv[++i]);
    } else if (i + 1 < argc && arg == "--program") {
      program = argv[++i];
    } else if (i + 1 < argc && arg == "--timeout") {
      timeout = std::max(1, std::atoi(argv[++i]));
    } else {
      Usage();
      return 2;
    }
  }

  // The process id in the name keeps two runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / fmt::format("sv_bench_hamlib_port_{}", getpid());
  fs::create_directories(dir);
  int master = -1;
  int slave = -1;
  char name[128] = {};
  // The slave end stays open here until the end: on Linux a read from the master fails once no
  // slave is open, which would end the sink thread early.
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::puts("no pseudo-terminal");
    return 1;
  }
  fs::create_symlink(name, dir / "com1");
  // What Hamlib sends is read and dropped, so its writes never fill the terminal.
  std::atomic<bool> stop{false};
  std::thread sink([&] {
    char buf[512];
    // The 50 ms limit on poll lets the thread see `stop` soon, even when nothing is sent.
    while (!stop) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0 && read(master, buf, sizeof buf) <= 0) break;
    }
  });
  // The stream is a temporary, closed at the end of the statement, so the profile is on disk
  // before the program starts.
  std::ofstream(dir / "SORVANTA.INI") << "[Radio0]\nNAME=Silent\nBAUD=4\nBITS=8\nSTOP=1\nPORT=1\nFLOW=0\nPROTOCOL=6\n"
                                      << "ADDR=8\nRIGMODEL=" << model << "\nTIMEOUT=" << timeout
                                      << "\nMAXCHAN=99\nMINCHAN=0\nMAXFREQ=99900000\nMINFREQ=50000\n"
                                         "[GLOBALS]\nRADIOSEL=0\n";
  const int port = sv::testing::FreePort();
  int status = 0;
  {
    // The inner braces end the child's lifetime before the sink stops and the directory is
    // removed.
    sv::testing::ChildProcess child(
        {program, "--headless", "--config", (dir / "SORVANTA.INI").string(), "--rigctld",
         fmt::format("127.0.0.1:{}", port)},
        sv::testing::ChildOutput{dir / "sorvanta.log", {}});
    const int fd = sv::testing::ConnectLoopbackWithin(port, std::chrono::seconds{30});
    std::vector<double> times;
    if (fd >= 0) {
      const auto end = Clock::now() + std::chrono::seconds{seconds};
      while (Clock::now() < end) {
        const double ms = AnswerTime(fd);
        // A failed ask ends the measurement, but the times taken so far are still reported.
        if (ms < 0) break;
        times.push_back(ms);
        // The pause begins after the answer: with answers of 5 ms there are about 40 asks a
        // second.
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
      }
      close(fd);
    }
    if (times.empty()) {
      std::puts("the rigctld port did not answer");
      status = 1;
    } else {
      std::sort(times.begin(), times.end());
      // Takes the sorted value at the rank rounded down: of 400 times, 0.9 gives index 359. The
      // list must not be empty, which the branch above ensures.
      const auto at = [&](double q) {
        return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
      };
      std::printf("rigctld `f` answer time, silent Hamlib model %d, time-out %d ms, %zu asks in %d s\n", model,
                  timeout, times.size(), seconds);
      std::printf("median %.1f ms   90%% %.1f ms   max %.1f ms\n", at(0.5), at(0.9), times.back());
    }
  }
  // The thread uses the master descriptor, so it is stopped and joined before that is closed.
  stop = true;
  sink.join();
  close(master);
  close(slave);
  std::error_code ec;
  // With an error code given, a failed removal does not throw and the status is still returned.
  fs::remove_all(dir, ec);
  return status;
}
