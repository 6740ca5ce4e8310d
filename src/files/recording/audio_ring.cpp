/*
 * Keeps the newest samples in a fixed buffer where stream position p sits at index p % capacity,
 * so a position alone finds its sample.
 */
#include "files/recording/audio_ring.h"

#include <algorithm>

namespace sv {

void AudioRing::Push(std::span<const std::int16_t> samples) {
  const std::size_t capacity = samples_.size();
  // Without a buffer the position still advances, and Oldest() equals End(), so CopyFrom never
  // divides by zero.
  if (capacity == 0) {
    end_ += static_cast<std::int64_t>(samples.size());
    return;
  }
  // Only the newest `capacity` samples can stay.
  if (samples.size() > capacity) {
    end_ += static_cast<std::int64_t>(samples.size() - capacity);
    samples = samples.last(capacity);
  }
  // With capacity 5 and end_ 8, four samples start at index 3: two fill 3 and 4, two wrap to 0 and
  // 1.
  std::size_t at = static_cast<std::size_t>(end_ % static_cast<std::int64_t>(capacity));
  const std::size_t first = std::min(samples.size(), capacity - at);
  std::copy_n(samples.begin(), first, samples_.begin() + static_cast<std::ptrdiff_t>(at));
  std::copy(samples.begin() + static_cast<std::ptrdiff_t>(first), samples.end(), samples_.begin());
  end_ += static_cast<std::int64_t>(samples.size());
  held_ = std::min(capacity, held_ + samples.size());
}

void AudioRing::CopyFrom(std::int64_t from, std::vector<std::int16_t>& out) const {
  const std::size_t capacity = samples_.size();
  for (std::int64_t pos = std::max(from, Oldest()); pos < end_; ++pos)
    out.push_back(samples_[static_cast<std::size_t>(pos % static_cast<std::int64_t>(capacity))]);
}

void AudioRing::Restart(std::int64_t position) {
  end_ = position;
  held_ = 0;
}

}  // namespace sv
