// Reading and writing damaged configurations, as a start and an exit do: each file is read whole
// (every key of every section) and written back once. The shapes: a normal file with 1 MiB and
// 4 MiB (the bound) of extra sections, one past the bound (refused), and files as large as the
// bound made of one header over and over, of 200 000 sections, of keys in one section, and of one
// line. The write is the exit's share: it should stay well under a second for every one.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/app.h"
#include "platform/profile.h"
#include "test_host.h"
#include "bench_help.h"

namespace {

// Lines from `line(i)` until the file holds `size` bytes, after a normal start.
std::string Filled(std::size_t size, const std::function<std::string(int)>& line) {
  std::string text = "[GLOBALS]\nRSMTIME=30\n[Radio3]\nNAME=bench\n";
  for (int i = 0; text.size() < size; ++i) text += line(i);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_config_read\n"
                            "Reads and writes damaged configurations of growing size, as a start and an exit do, and prints\n"
                            "the time of each. No options.\n"))
    return 0;
  using Clock = std::chrono::steady_clock;
  const auto path = std::filesystem::temp_directory_path() / "sv_bench_config_read.ini";
  const std::size_t bound = sv::kMaxProfileBytes - 4096;
  const std::vector<std::pair<const char*, std::string>> files = {
      {"extra sections", Filled(std::size_t{1} << 20, [](int i) { return fmt::format("[Junk{}]\nkey{}=value {}\n", i % 5000, i, i); })},
      {"extra sections", Filled(bound, [](int i) { return fmt::format("[Junk{}]\nkey{}=value {}\n", i % 5000, i, i); })},
      {"extra sections", Filled(sv::kMaxProfileBytes + 4096, [](int i) { return fmt::format("[Junk{}]\nkey{}=value {}\n", i % 5000, i, i); })},
      {"one header repeated", Filled(bound, [](int) { return std::string("[a]\n"); })},
      {"200000 sections", Filled(0, [](int) { return std::string(); }) + [] {
         std::string text;
         for (int i = 0; i < 200000; ++i) text += fmt::format("[S{}]\n", i);
         return text;
       }()},
      {"keys in one section", Filled(bound, [](int i) { return fmt::format("k{}=v\n", i); })},
      {"one line", "; " + std::string(bound, 'x') + "\n"},
  };
  for (const auto& [shape, text] : files) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    sv::TestHost host;
    sv::App app(host);
    app.IniPath = path;
    const auto t0 = Clock::now();
    app.ReadConfiguration();
    const auto t1 = Clock::now();
    app.WriteConfiguration();
    const auto t2 = Clock::now();
    fmt::print("{:<20} {:.1f} MiB: read {:.0f} ms (resume time {}), write {:.0f} ms ({})\n", shape,
               static_cast<double>(text.size()) / (1 << 20),
               std::chrono::duration<double, std::milli>(t1 - t0).count(), app.Options.ResumeTime,
               std::chrono::duration<double, std::milli>(t2 - t1).count(),
               app.ConfigurationWriteFailed ? "refused: the file is left as it is" : "written");
  }
  std::filesystem::remove(path);
}
