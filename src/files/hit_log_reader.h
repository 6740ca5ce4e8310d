#pragma once
// Reading the hit log back: one line into a hit, and a reader that takes the file a slice at a
// time and then follows it as the running program (or another one) appends lines.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace sv {

struct LoggedHit {
  DateTime start;  // the local time the line gives; its offset is only checked
  std::chrono::milliseconds duration{0};
  int channel = 0;
  std::int32_t freq = 0;  // 10 Hz units
  std::uint8_t mode = 0;  // index into ModeNames; 0 ("n/a") for a name the program does not know
  int strongest = 0;
  std::string service;
};

// A line of the log without its line end; nothing for the header or a damaged line.
std::optional<LoggedHit> ParseHitLogLine(std::string_view line);
bool IsHitLogHeader(std::string_view line);

// Lines end in LF, CR LF or a lone CR. The file is known by its device and inode, so a log
// replaced under the same name (rotated, restored, copied over) is read again from its start
// whatever its size.
class HitLogReader {
 public:
  explicit HitLogReader(std::filesystem::path path) : path_(std::move(path)) {}

  struct Slice {
    std::vector<LoggedHit> hits;
    bool restarted = false;  // the file was replaced or cut short: what was read before is gone
    bool more = false;       // the file holds more complete lines than this slice took
  };
  // Up to about `maxBytes` of complete lines from where the last read stopped. A last line
  // without its line end is being written: it waits for the next read.
  Slice Read(std::size_t maxBytes);

  std::size_t Damaged() const { return damaged_; }

 private:
  // Takes the lines of `buffer` from its start; returns the bytes used.
  std::size_t TakeLines(std::string_view buffer, Slice& slice);

  std::filesystem::path path_;
  std::uint64_t device_ = 0, inode_ = 0;
  bool known_ = false;
  std::uint64_t offset_ = 0;
  std::size_t damaged_ = 0;
  // A CR ended what was read: an LF right behind it belongs to the same line end.
  bool afterCr_ = false;
  // Inside a line too long for any hit: counted once, passed until its end.
  bool skipping_ = false;
};

}  // namespace sv
