#pragma once
// What the radio is tuned to, as one value: the program keeps three of them, the current one,
// the one a scan or a transfer returns to, and the one a posted tune or recall is carried out with.

#include <cstdint>

#include "core/records.h"

namespace sv {

struct Tuning {
  std::int32_t Freq = 0;   // 10 Hz steps
  std::uint8_t Mode = 0;   // index into ModeNames
  Flag Att = kFalse;
  std::int16_t Channel = 0;
  bool operator==(const Tuning&) const = default;
};

}  // namespace sv
