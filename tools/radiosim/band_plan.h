#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radiosim/radio_state.h"
#include "radiosim/sim_time.h"

namespace sv::radiosim {

// One transmitter of the band plan: a carrier on `freq` with a strength of `level` (0..12, reported by
// the protocols that have a level report). With a cycle it is on for `on`, then off for `off`,
// repeating from the simulator's start; without one it is always on.
struct Signal {
  struct Cycle {
    std::chrono::milliseconds on{0};
    std::chrono::milliseconds off{0};
  };

  Freq freq = 0;
  int level = 0;
  std::optional<Cycle> cycle;

  bool OnAt(Elapsed now) const;
};

inline constexpr int kMaxSignalLevel = 12;

// "MHZ:LEVEL[:ON_MS:OFF_MS]", e.g. "146.52:9" or "162.55:5:300:700".
std::optional<Signal> ParseSignal(std::string_view text, std::string& error);

class BandPlan {
 public:
  void Add(const Signal& signal) { signals_.push_back(signal); }
  const std::vector<Signal>& Signals() const { return signals_; }

  // The strongest signal on `freq` that is on at `now`; nothing when the squelch stays closed.
  std::optional<int> LevelAt(Freq freq, Elapsed now) const;
  bool SquelchOpen(Freq freq, Elapsed now) const { return LevelAt(freq, now).has_value(); }

 private:
  std::vector<Signal> signals_;
};

}  // namespace sv::radiosim
