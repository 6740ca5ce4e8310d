#include "engine/hit_tracker.h"

#include <algorithm>

namespace sv {

namespace {

const std::string& ChannelService(const App& app, int channel) {
  return app.Store.Channels[static_cast<std::size_t>(std::clamp<int>(channel, 0, kChannelCount - 1))].Service;
}

}  // namespace

void HitTracker::Begin() {
  HitRecord hit;
  hit.start = app_.host.Now();
  hit.began = app_.host.Elapsed();
  hit.channel = app_.Cur.Channel;
  hit.freq = app_.Cur.Freq;
  hit.mode = app_.Cur.Mode;
  hit.strongest = app_.SignalLevel;
  hit.service = ChannelService(app_, hit.channel);
  hit.serial = ++serial_;
  hit.tunedAt = std::min(app_.TunedAt, hit.began);
  hit.audio = stream_.AudioName(hit, HitPhase::Begin);
  open_.push_back(std::move(hit));
  Tell(HitPhase::Begin, open_.back());
}

void HitTracker::Hold() {
  if (open_.empty()) return;
  HitRecord& hit = open_.back();
  hit.strongest = std::max(hit.strongest, app_.SignalLevel);
  // Begin took the service the channel had at the hit; a name given while the hit is held counts.
  hit.service = ChannelService(app_, hit.channel);
  Tell(HitPhase::Update, hit);
}

void HitTracker::End() {
  if (open_.empty()) return;
  HitRecord hit = std::move(open_.back());
  open_.pop_back();
  hit.audio = stream_.AudioName(hit, HitPhase::End);
  Tell(HitPhase::End, hit);
}

void HitTracker::EndAll() {
  while (!open_.empty()) End();
}

void HitTracker::Tell(HitPhase phase, const HitRecord& hit) {
  stream_.Announce(HitEvent{phase, hit, app_.host.Elapsed() - hit.began});
}

}  // namespace sv
