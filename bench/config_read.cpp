// Reading damaged configurations: a normal file with 1 MiB and 4 MiB (the bound) of extra lines,
// and one past the bound, which is refused. Each is read whole (every key of every section) and
// written back once, as a start and an exit do.

#include <chrono>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "core/app.h"
#include "platform/profile.h"
#include "platform/test_host.h"

int main() {
  using Clock = std::chrono::steady_clock;
  const auto path = std::filesystem::temp_directory_path() / "sv_bench_config_read.ini";
  for (const std::size_t size : {std::size_t{1} << 20, sv::kMaxProfileBytes - 4096, sv::kMaxProfileBytes + 4096}) {
    {
      std::ofstream out(path, std::ios::binary);
      out << "[GLOBALS]\nRSMTIME=30\n[Radio3]\nNAME=bench\n";
      std::size_t written = 0;
      for (int i = 0; written < size; ++i) {
        const std::string line = fmt::format("[Junk{}]\nkey{}=value {}\n", i % 5000, i, i);
        out << line;
        written += line.size();
      }
    }
    sv::TestHost host;
    sv::App app(host);
    app.IniPath = path;
    const auto t0 = Clock::now();
    app.ReadConfiguration();
    const auto t1 = Clock::now();
    app.WriteConfiguration();
    const auto t2 = Clock::now();
    fmt::print("configuration of {:.1f} MiB: read {:.0f} ms (resume time {}), write {:.0f} ms ({})\n",
               static_cast<double>(std::filesystem::file_size(path)) / (1 << 20),
               std::chrono::duration<double, std::milli>(t1 - t0).count(), app.ResumeTime,
               std::chrono::duration<double, std::milli>(t2 - t1).count(),
               app.ConfigurationWriteFailed ? "refused: the file is left as it is" : "written");
  }
  std::filesystem::remove(path);
}
