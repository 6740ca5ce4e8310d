// Long work timed on the program's own path, from starting the headless program: to the first
// answer of its rigctld port with a large service database named in the configuration (loaded at
// start-up, before the port opens), and to the scan a frequency file starts after sorting its
// channels.
// Usage: bench_start_to_answer [--help] [RECORDS [RUNS]]   (defaults: 100000 records, 3 runs)

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "child_process.h"
#include "dbf_writer.h"
#include "loopback.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts a fresh headless program for each run and measures how long it takes to become useful,
// either by polling its rigctld port or by waiting for a line in its log. main writes the inputs
// to a scratch folder, a service database and two frequency files, and rewrites one shared
// configuration file between cases. Report calls a timing function for each run and prints the
// figures, so the configuration must be in place before the Report that depends on it.
constexpr std::string_view kUsage =
    "Usage: bench_start_to_answer [--help] [RECORDS [RUNS]]\n"
    "Starts sorvanta --headless and times, from the start:\n"
    "  plain     the first answer of its rigctld port to \"f\", no database\n"
    "  database  the same with a RECORDS-record service database (default 100000)\n"
    "            named in the configuration\n"
    "  unsorted  the log line of the scan that a frequency file of 1000 channels starts\n"
    "  sort      the same when the file sorts its channels first (SORT)\n"
    "Each case runs RUNS times (default 3); the median and the slowest are printed.\n";

// Seconds from the start of the program until `text` is in its log, or nullopt when it did not
// come within 60 s.
std::optional<double> LogLine(const fs::path& dir, const std::vector<std::string>& extra, std::string_view text) {
  std::vector<std::string> argv{SV_SORVANTA_BIN, "--headless", "--config", (dir / "SORVANTA.INI").string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  // The clock starts before the child is created, so launching the process counts. The elapsed
  // time is worked out before `program` is destroyed, so ending it does not count.
  const auto t0 = Clock::now();
  sv::testing::ChildProcess program(argv, sv::testing::ChildOutput{dir / "sorvanta.log", {}});
  if (!program.Started() || !program.WaitForText(text, std::chrono::seconds{60})) return std::nullopt;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Seconds from the start of the program to the first whole answer to "f", or nullopt when none
// came within 60 s.
std::optional<double> FirstAnswer(const fs::path& dir, const std::vector<std::string>& extra) {
  const int port = sv::testing::FreePort();
  std::vector<std::string> argv{SV_SORVANTA_BIN, "--headless", "--config", (dir / "SORVANTA.INI").string(),
                                "--rigctld", fmt::format("127.0.0.1:{}", port)};
  argv.insert(argv.end(), extra.begin(), extra.end());
  const auto t0 = Clock::now();
  sv::testing::ChildProcess program(argv, sv::testing::ChildOutput{dir / "sorvanta.log", {}});
  if (!program.Started()) return std::nullopt;
  // Connecting is retried because the port opens only once start-up is done. The 1 ms sleep after
  // a refusal keeps the polling from taking a whole core and limits how finely the time is
  // resolved.
  while (Clock::now() - t0 < std::chrono::seconds{60}) {
    const int fd = sv::testing::ConnectLoopback(port);
    if (fd < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
      continue;
    }
    // Starts empty for each connection: if one closes before a newline arrives, its partial answer
    // is dropped and the command is sent again on a new one.
    std::string answer;
    if (send(fd, "f\n", 2, MSG_NOSIGNAL) == 2) {
      char buf[256];
      while (answer.find('\n') == std::string::npos) {
        const ssize_t got = recv(fd, buf, sizeof buf, 0);
        if (got <= 0) break;
        answer.append(buf, static_cast<std::size_t>(got));
      }
    }
    close(fd);
    if (answer.find('\n') != std::string::npos) return std::chrono::duration<double>(Clock::now() - t0).count();
  }
  return std::nullopt;
}

// One run without a result ends the case, and the times already gathered are not printed. The
// median is the element at size / 2 after sorting: index 1 of 3 runs, and the slower of the middle
// two when the number is even.
template <typename Timing>
void Report(const char* name, int runs, const Timing& timing) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const std::optional<double> t = timing();
    if (!t) {
      std::printf("%-10s no answer within 60 s\n", name);
      return;
    }
    times.push_back(*t);
  }
  std::sort(times.begin(), times.end());
  std::printf("%-10s %10.3f s median %10.3f s slowest\n", name, times[times.size() / 2], times.back());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc > 1 && std::string_view(argv[1]) == "--help") {
    // fputs needs a terminating zero, which the view has because it spans a whole string literal.
    std::fputs(kUsage.data(), stdout);
    return 0;
  }
  // atoi gives 0 for text that is not a number, so such an argument becomes 1, as zero and
  // negative numbers do.
  const int records = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const fs::path dir = fs::temp_directory_path() / fmt::format("sv_bench_start_{}", getpid());
  fs::create_directories(dir);

  sv::testing::DbfFile db;
  db.fields = {{"FREQUENCY", 'C', 12}, {"DESCRIPTIO", 'C', 40}};
  for (int i = 0; i < records; ++i)
    db.records.push_back({fmt::format("{:.5f}", 25.0 + i * 0.0125), fmt::format("Service number {}", i)});
  // The temporary stream closes at the end of the statement, so the database is complete on disk
  // before its size is read or a program loads it.
  std::ofstream(dir / "big.dbf", std::ios::binary) << db.Bytes();
  for (const char* name : {"sort.frq", "unsorted.frq"}) {
    std::ofstream frq(dir / name, std::ios::binary);
    for (int c = 0; c < 1000; ++c)
      frq << fmt::format("{:03d} {:.5f} FM  00000 00000 S00 VALID  NODELAY ch {}\r\n", c, 30.0 + (c * 7919 % 1000) * 0.1, c);
    // This line is the only difference between the two files, so the gap between their times is
    // the cost of sorting.
    if (std::string_view(name) == "sort.frq") frq << "SORT\r\n";
    frq << "SCAN\r\n";
  }
  // LOCAL (the test radio): no port to wait for.
  const auto config = [&](const std::string& dbName) {
    std::ofstream(dir / "SORVANTA.INI") << "[Radio0]\nNAME=local\nPROTOCOL=0\nPORT=0\n[GLOBALS]\nRADIOSEL=0\nDBFILE=" << dbName
                                        << "\n";
  };

  std::printf("time from a headless start, %d runs each\n", runs);
  std::printf("to the rigctld port's first answer:\n");
  config((dir / "none.dbf").string());
  Report("plain", runs, [&] { return FirstAnswer(dir, {}); });
  config((dir / "big.dbf").string());
  std::printf("(database: %d records, %.1f MiB)\n", records, static_cast<double>(fs::file_size(dir / "big.dbf")) / (1 << 20));
  Report("database", runs, [&] { return FirstAnswer(dir, {}); });
  std::printf("to the scan a frequency file of 1000 channels starts:\n");
  // Back to the name of a file that is never written, so loading the big database does not add to
  // the scan times.
  config((dir / "none.dbf").string());
  Report("unsorted", runs, [&] { return LogLine(dir, {(dir / "unsorted.frq").string()}, "Starting Scan Mode"); });
  Report("sort", runs, [&] { return LogLine(dir, {(dir / "sort.frq").string()}, "Starting Scan Mode"); });
  std::printf("target: database (100000 records) < 0.3 s\n");
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
