#pragma once
// What the program takes from a radio's signal report: nothing while a signal turned off on a
// real radio is skipped, nothing at or below the threshold, and never more than S11.

#include <algorithm>
#include <cstdint>

namespace sv {

constexpr std::uint8_t HeardSignal(int level, bool skipping, int threshold) {
  if (skipping || threshold >= level) return 0;
  return static_cast<std::uint8_t>(std::min(level, 11));
}

}  // namespace sv
