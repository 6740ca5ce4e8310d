// An hour of hits through the recorder: a hit every 10 s (3 s of signal, with the pre-roll and
// post-roll around it), its sound fed in 20 ms blocks as a sound server hands them over, for each
// format. The feeding runs faster than real time; the figures stay honest because CPU is counted
// in the process's own time (the same work whatever the pace) and divided by the hour of sound,
// the stall is the longest single call the event loop makes into the recorder, and a worker that
// could not keep up at that pace would show as refused blocks.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "bench_help.h"
#include "files/recording/recorder.h"
#include "scratch_dir.h"

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

class BenchInput : public sv::AudioInput {
 public:
  bool Start(const std::string&, std::string&) override { return running_ = true; }
  void Stop() override { running_ = false; }
  bool Running() const override { return running_; }

 private:
  bool running_ = false;
};

double CpuSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

long RssKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return 0;
}

std::uintmax_t FolderBytes(const fs::path& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) bytes += e.file_size();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_recording_hour [MINUTES] [SPEED]\n"
                            "Feeds MINUTES (60) of sound with a hit every 10 s through the recorder at SPEED (120)\n"
                            "times real time, for Opus, FLAC and WAV; prints CPU per core of real time, memory,\n"
                            "the longest call on the loop and bytes per recorded minute.\n"))
    return 0;
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const int speed = argc > 2 ? std::max(1, std::atoi(argv[2])) : 120;
  constexpr int kRate = 48'000;
  constexpr int kBlock = kRate / 50;
  std::printf("%d min of sound, a hit every 10 s, fed at %dx real time\n", minutes, speed);
  for (sv::RecordingFormat format : {sv::RecordingFormat::Opus, sv::RecordingFormat::Flac, sv::RecordingFormat::Wav}) {
    sv::testing::ScratchDir scratch("sv-bench-rec");
    BenchInput input;
    milliseconds host{0};
    int refused = 0;
    sv::Recorder recorder([&] { return host; }, [&](const std::string& line) {
      if (line.find("does not keep up") != std::string::npos) ++refused;
    });
    recorder.SetInput(input);
    sv::RecordingSettings settings;
    settings.enabled = true;
    settings.format = format;
    settings.folder = (scratch.path() / "rec").string();
    settings.keepMib = 1 << 20;
    recorder.Apply(settings);

    std::vector<std::int16_t> block(kBlock);
    const long blocks = long(minutes) * 60 * 50;
    const double cpuStart = CpuSeconds();
    const long rssStart = RssKib();
    long rssMax = rssStart, rssAtHalf = 0;
    nanoseconds longest{0};
    const auto wallStart = steady_clock::now();
    std::uint64_t serial = 0;
    for (long b = 0; b < blocks; ++b) {
      host = milliseconds{b * 20};
      const long inCycle = (b * 20) % 10'000;  // ms into the 10 s cycle
      const bool signal = inCycle >= 2000 && inCycle < 5000;
      for (int i = 0; i < kBlock; ++i) {
        const double t = double(b * kBlock + i) / kRate;
        // Speech-like: a tone with a slow wobble while the signal is on, low hiss otherwise.
        const double v = signal ? 0.3 * std::sin(2 * std::numbers::pi * (700 + 200 * std::sin(t * 3)) * t)
                                : 0.002 * std::sin(2 * std::numbers::pi * 3100 * t);
        block[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(v * 32767));
      }
      const auto callStart = steady_clock::now();
      if (inCycle == 2000) {
        sv::RecordingHit hit;
        hit.serial = ++serial;
        hit.start = sv::DateTime{std::chrono::local_days{year{2027} / 1 / 3}} + seconds{serial * 10};
        hit.began = host;
        hit.channel = 12;
        hit.freqHz = 146'520'000;
        recorder.Begin(hit);
      }
      if (inCycle == 5000) recorder.End(serial);
      input.onSamples(block);
      longest = std::max(longest, steady_clock::now() - callStart);
      if (b % 3000 == 0) {
        rssMax = std::max(rssMax, RssKib());
        if (b == blocks / 2 / 3000 * 3000) rssAtHalf = RssKib();
      }
      std::this_thread::sleep_until(wallStart + microseconds{(b + 1) * 20'000 / speed});
    }
    recorder.Stop();
    const double cpu = CpuSeconds() - cpuStart;
    const double recordedMinutes = double(serial) * 6.0 / 60.0;  // 2 s pre-roll, 3 s, 1 s post-roll
    const std::uintmax_t bytes = FolderBytes(settings.folder);
    std::printf("%-5s CPU %.2f %% of a core at real time (%.1f s for %d min)  RSS %ld -> %ld KiB (half-way %ld, "
                "max %ld)  longest loop call %.2f ms  %.0f bytes per recorded minute  refused blocks %d\n",
                sv::RecordingFormatName(format), 100.0 * cpu / (minutes * 60.0), cpu, minutes, rssStart, RssKib(),
                rssAtHalf, rssMax, duration<double, std::milli>(longest).count(), double(bytes) / recordedMinutes,
                refused);
  }
  return 0;
}
