#pragma once
// The last stretch of sound, kept so a hit's file can begin before the hit was detected. Its
// memory is fixed when it is made; every sample is known by its place in the stream (the stream's
// own clock: sample n is n / kRecordingRate seconds after the input started).

#include <cstdint>
#include <span>
#include <vector>

namespace sv {

inline constexpr int kRecordingRate = 48'000;  // samples a second, mono

class AudioRing {
 public:
  explicit AudioRing(std::size_t capacity) : samples_(capacity) {}

  void Push(std::span<const std::int16_t> samples);
  // The stream position one past the newest sample, and of the oldest one still held.
  std::int64_t End() const { return end_; }
  std::int64_t Oldest() const { return end_ - static_cast<std::int64_t>(held_); }
  std::size_t Capacity() const { return samples_.size(); }
  // Appends the samples from stream position `from` (raised to the oldest held) to the end.
  void CopyFrom(std::int64_t from, std::vector<std::int16_t>& out) const;
  // The stream goes on from `position` (a new input): what was held belonged to the old one.
  void Restart(std::int64_t position);

 private:
  std::vector<std::int16_t> samples_;
  std::int64_t end_ = 0;
  std::size_t held_ = 0;
};

}  // namespace sv
