// Reading and saving a frequency file of 1000 channels and 200 banks.

#include <chrono>
#include <filesystem>

#include <fmt/format.h>

#include "core/app.h"
#include "files/frequency_files.h"
#include "test_host.h"
#include "bench_help.h"

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_files_frequency\n"
                            "Reads and saves a frequency file of 1000 channels and 200 banks. No options.\n"))
    return 0;
  using Clock = std::chrono::steady_clock;
  sv::TestHost host;
  sv::App app(host);
  for (int i = 0; i < sv::kChannelCount; ++i) {
    auto& ch = app.Store.Channels[static_cast<std::size_t>(i)];
    ch.Freq = 2500000 + i * 1250;
    ch.Valid = sv::kTrue;
    ch.Count = static_cast<std::int16_t>(i);
    ch.Service = fmt::format("Channel service {}", i);
  }
  for (int b = 0; b < sv::kBankCount; ++b) {
    app.Store.ScanBanks[static_cast<std::size_t>(b)] = {sv::kTrue, static_cast<std::int16_t>(b), static_cast<std::int16_t>(b + 9), "scan", sv::kFalse};
    auto& s = app.Store.SearchBanks[static_cast<std::size_t>(b)];
    s.StartFreq = 14400000;
    s.StopFreq = 14800000;
    s.Step = 1250;
    s.Service = "search";
  }
  const auto dir = std::filesystem::temp_directory_path();
  const auto seed = dir / "sv_bench_seed.frq";
  const auto path = dir / "sv_bench_files_frequency.frq";
  std::filesystem::remove(path);
  // A file that mentions every entry, entry 0 included, so both the copy and final passes work.
  sv::SaveFrequencyFile(app, seed);
  std::filesystem::copy_file(seed, path, std::filesystem::copy_options::overwrite_existing);

  auto t0 = Clock::now();
  const bool saved = sv::SaveFrequencyFile(app, path);
  const double saveMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  app.Store.ClearAll();
  t0 = Clock::now();
  sv::OpenFrequencyFile(app, path);
  const double readMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  std::filesystem::remove(seed);
  std::filesystem::remove(path);

  fmt::print("save 1000 channels + 200 banks (update) {:7.2f} ms (target < 50 ms) {}\n", saveMs, saved ? "ok" : "FAILED");
  fmt::print("read 1000 channels + 200 banks          {:7.2f} ms (target < 50 ms), channel 999 {}\n", readMs,
             app.Store.Channels[999].Service);
  return 0;
}
