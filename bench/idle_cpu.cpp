// CPU time of the headless program idling in Manual mode with the LOCAL radio, as a share of one
// core. Usage: bench_idle_cpu [seconds]   (default 10)

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "child_process.h"
#include "bench_help.h"
#include "process_cpu.h"

namespace {

using sv::bench::ProcessCpuSeconds;

}  // namespace

// Starts the program in a directory of its own, reads its CPU time before and after a sleep, and
// divides the difference by the wall time. The program is stopped before its directory is removed.
int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_idle_cpu [SECONDS]\n"
                            "CPU share of the headless program idling in Manual mode with the LOCAL radio.\n"
                            "  SECONDS  how long to measure (default 10)\n"))
    return 0;
  namespace fs = std::filesystem;
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const fs::path dir = fs::temp_directory_path() / fmt::format("sv_bench_idle_{}", getpid());
  fs::create_directories(dir);
  const std::string config = (dir / "SORVANTA.INI").string();

  // No configuration is written at this path, so the program starts without one in a fresh
  // directory, and the user's own settings play no part.
  sv::testing::ChildProcess program({SV_SORVANTA_BIN, "--headless", "--config", config}, {dir / "out.log", {}});
  const pid_t pid = program.Pid();
  // Let the start-up settle before measuring.
  std::this_thread::sleep_for(std::chrono::seconds{1});
  const double cpu0 = ProcessCpuSeconds(pid);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds{seconds});
  const double cpu1 = ProcessCpuSeconds(pid);
  // The elapsed time is measured, as a sleep can last longer than asked.
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const int status = program.Stop(SIGTERM);
  fs::remove_all(dir);

  // For example, 0.05 s of CPU in 10.0 s gives 0.50 %.
  const double share = (cpu1 - cpu0) / wall * 100.0;
  fmt::print("idle Manual mode, LOCAL radio, headless: {:.2f} s CPU in {:.1f} s = {:.2f} % of one core "
             "(target below 1 %); exit status {}\n",
             cpu1 - cpu0, wall, share, status);
  return 0;
}
