#pragma once
// The persistent hit log: with the "Logging" option on, every hit becomes one CSV line in a file
// that outlives the run, written when the hit's signal is let go (or at exit for a hit still held).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app.h"

namespace sv {

struct HitRecord {
  DateTime start;
  std::chrono::milliseconds began{0};  // the host's monotonic clock at the hit
  int channel = 0;
  std::int32_t freq = 0;
  std::uint8_t mode = 0;
  std::uint8_t strongest = 0;
  std::string service;
  std::uint64_t serial = 0;  // this run's hit number, from 1
};

// The first line of a new log.
std::string HitLogHeader();
// One line of the log, ending in a newline.
std::string HitLogLine(const HitRecord& hit, std::chrono::milliseconds duration, int utcOffsetMinutes);

class HitLog {
 public:
  explicit HitLog(App& app) : app_(app) {}

  // The file lines go to; an empty path means the default under $XDG_STATE_HOME.
  std::filesystem::path path;
  // The zone offset of a local date-time; tests put a fixed zone here.
  std::function<int(DateTime)> utcOffsetMinutes = UtcOffsetMinutes;

  // A hit starts on the current channel and tuning state.
  void Begin();
  // A pass of the hold: the strongest level is kept.
  void Hold();
  // The innermost held hit's signal is let go.
  void End();
  // Exit: every hit still held is written as it stands.
  void EndAll();

  std::size_t OpenHits() const { return open_.size(); }

  // Told of each hit at its start, at each pass of its hold and at its end (ended true), whether
  // or not Logging is on: the Hits window shows this run's hits from here.
  std::function<void(const HitRecord& hit, std::chrono::milliseconds held, bool ended)> onHit;

 private:
  void Write(const HitRecord& hit);
  void Tell(const HitRecord& hit, bool ended);

  App& app_;
  // A priority visit can hold a hit while an outer one waits, so hits nest.
  std::vector<HitRecord> open_;
  bool failing_ = false;
  std::uint64_t serial_ = 0;
};

}  // namespace sv
