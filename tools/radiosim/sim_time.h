#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace sv::radiosim {

// Time is measured from the simulator's start on a monotonic clock. Every part that depends on time
// takes it as a parameter, so tests drive it with whatever clock they like.
using Elapsed = std::chrono::nanoseconds;

using Bytes = std::vector<std::uint8_t>;

}  // namespace sv::radiosim
