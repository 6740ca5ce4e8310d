#pragma once
// Sound for a pipe, as a receiver's line-out gives it: a thread writes signed 16-bit mono samples
// at 48 kHz at the pace of real time, each stretch as the test's schedule says. What the reader
// does not take in time is dropped, never queued, so the sound keeps to the clock. A pipe that
// is replaced (a source removed and added again) is opened again.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace sv::testing {

struct ToneAt {
  double hz = 0;         // 0: silence
  double amplitude = 0;  // of full scale
};

class ToneFeeder {
 public:
  using Schedule = std::function<ToneAt(std::chrono::milliseconds sinceStart)>;
  // Starts now: `sinceStart` counts from this moment.
  ToneFeeder(std::filesystem::path pipe, Schedule schedule);
  ~ToneFeeder();
  ToneFeeder(const ToneFeeder&) = delete;
  ToneFeeder& operator=(const ToneFeeder&) = delete;

  std::chrono::steady_clock::time_point Start() const { return start_; }

 private:
  void Run(const std::stop_token& stop);

  std::filesystem::path pipe_;
  Schedule schedule_;
  std::chrono::steady_clock::time_point start_;
  std::jthread thread_;
};

}  // namespace sv::testing
