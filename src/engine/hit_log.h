#pragma once
// The persistent hit log: with the "Logging" option on, every hit becomes one CSV line in a file
// that outlives the run, written when the hit's signal is let go (or at exit for a hit still
// held). A listener of the hit stream.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "core/app.h"
#include "engine/hit_stream.h"

namespace sv {

// The first line of a new log.
std::string HitLogHeader();
// One line of the log, ending in a newline.
std::string HitLogLine(const HitRecord& hit, std::chrono::milliseconds duration, int utcOffsetMinutes);

class HitLog {
 public:
  HitLog(App& app, HitStream& stream);

  // The file lines go to; an empty path means the default under $XDG_STATE_HOME.
  std::filesystem::path path;
  // The zone offset of a local date-time; tests put a fixed zone here.
  std::function<int(DateTime)> utcOffsetMinutes = UtcOffsetMinutes;

 private:
  void Write(const HitRecord& hit, std::chrono::milliseconds duration);

  App& app_;
  bool failing_ = false;
  HitStream::Registration registration_;
};

}  // namespace sv
