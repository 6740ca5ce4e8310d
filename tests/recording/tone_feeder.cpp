#include "tone_feeder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sv::testing {

using namespace std::chrono;

ToneFeeder::ToneFeeder(std::filesystem::path pipe, Schedule schedule)
    : pipe_(std::move(pipe)), schedule_(std::move(schedule)), start_(steady_clock::now()),
      thread_([this](const std::stop_token& stop) { Run(stop); }) {}

ToneFeeder::~ToneFeeder() {
  thread_.request_stop();
  thread_.join();
}

void ToneFeeder::Run(const std::stop_token& stop) {
  constexpr int kRate = 48'000;
  constexpr std::int64_t kBlock = kRate / 100;  // 10 ms
  int fd = -1;
  ino_t inode = 0;
  std::int64_t written = 0;  // samples, by the clock: dropped ones count too
  std::vector<std::int16_t> block(kBlock);
  while (!stop.stop_requested()) {
    struct stat st {};
    if (::stat(pipe_.c_str(), &st) == 0 && (fd < 0 || st.st_ino != inode)) {
      if (fd >= 0) ::close(fd);
      // Read and write, so the open neither waits for a reader nor fails without one.
      fd = ::open(pipe_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      inode = st.st_ino;
    }
    const auto due = duration_cast<microseconds>(steady_clock::now() - start_).count() * kRate / 1'000'000;
    while (written + kBlock <= due) {
      const ToneAt tone = schedule_(milliseconds{written * 1000 / kRate});
      for (std::int64_t i = 0; i < kBlock; ++i)
        block[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(
            tone.amplitude * 32767.0 * std::sin(2 * std::numbers::pi * tone.hz * double(written + i) / kRate)));
      if (fd >= 0) {
        const ssize_t put = ::write(fd, block.data(), block.size() * sizeof(std::int16_t));
        (void)put;  // a full pipe drops the block: the reader is behind the clock
      }
      written += kBlock;
    }
    std::this_thread::sleep_for(milliseconds{5});
  }
  if (fd >= 0) ::close(fd);
}

}  // namespace sv::testing
