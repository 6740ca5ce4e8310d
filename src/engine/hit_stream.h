#pragma once
// The stream of hits: the engine announces each hit's beginning, every pass of its hold and its
// end; the hit log, the Hits window and whatever else wants to hear of hits (a recorder, alerts,
// a network client) listen. A new listener is one registration.
//
// Listeners run on the event loop, inside the engine's listening pass, so each must be quick:
// one that has slow work (a disk, a network) queues it on its own side, boundedly, and never
// makes the engine wait.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/frequency.h"
#include "platform/date_time.h"

namespace sv {

struct HitRecord {
  DateTime start;                          // local date and time at the hit
  std::chrono::milliseconds began{0};      // the host's monotonic clock at the hit
  int channel = 0;
  std::int32_t freq = 0;                   // in the store's 10 Hz steps
  std::uint8_t mode = 0;
  std::uint8_t strongest = 0;
  std::string service;
  std::uint64_t serial = 0;                // this run's hit number, from 1: the hit's identity
  // The host's monotonic clock when the radio was last tuned before the hit: sound from before
  // then belongs to another channel.
  std::chrono::milliseconds tunedAt{0};
  // The hit's recording, relative to the recordings folder; empty when there is none.
  std::string audio{};

  std::int64_t FreqHz() const { return Frequency(freq).Hertz(); }
};

enum class HitPhase { Begin, Update, End };

struct HitEvent {
  HitPhase phase = HitPhase::Begin;
  HitRecord hit;
  std::chrono::milliseconds held{0};  // how long the hit has lasted at this event
};

class HitStream {
 public:
  using Listener = std::function<void(const HitEvent&)>;
  // Names a hit's recording, asked at its beginning and again at its end (a recording that
  // could not be made by then is no longer named).
  using AudioNamer = std::function<std::string(const HitRecord&, HitPhase)>;

  // Ends its listener's registration when it goes: a listener never outlives its owner.
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept : drop_(std::exchange(other.drop_, nullptr)) {}
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { Cancel(); }
    void Cancel();

   private:
    friend class HitStream;
    std::function<void()> drop_;
  };

  HitStream() = default;
  HitStream(const HitStream&) = delete;
  HitStream& operator=(const HitStream&) = delete;

  [[nodiscard]] Registration Listen(Listener listener);
  std::size_t ListenerCount() const { return listeners_.size(); }

  void SetAudioNamer(AudioNamer namer) { namer_ = std::move(namer); }
  std::string AudioName(const HitRecord& hit, HitPhase phase) const { return namer_ ? namer_(hit, phase) : std::string{}; }

  // Tells every listener, in the order they registered. A listener may register or cancel
  // others while it is told; those take effect from the next event.
  void Announce(const HitEvent& event);

 private:
  std::vector<std::shared_ptr<Listener>> listeners_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  AudioNamer namer_;
};

}  // namespace sv
