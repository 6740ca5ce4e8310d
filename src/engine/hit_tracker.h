#pragma once
// Where the engine's hits begin and end: the tracker turns the listening passes into the hit
// stream's events, with the channel and tuning as they stand at each.

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/app.h"
#include "engine/hit_stream.h"

namespace sv {

class HitTracker {
 public:
  HitTracker(App& app, HitStream& stream) : app_(app), stream_(stream) {}

  // A hit starts on the current channel and tuning state.
  void Begin();
  // A pass of the hold: the strongest level is kept.
  void Hold();
  // The innermost held hit's signal is let go.
  void End();
  // Exit: every hit still held ends as it stands.
  void EndAll();

  std::size_t OpenHits() const { return open_.size(); }

 private:
  void Tell(HitPhase phase, const HitRecord& hit);

  App& app_;
  HitStream& stream_;
  // A priority visit can hold a hit while an outer one waits, so hits nest.
  std::vector<HitRecord> open_;
  std::uint64_t serial_ = 0;
};

}  // namespace sv
