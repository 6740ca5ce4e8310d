#pragma once
// Settings of the configuration file that are read where they are used rather than held in App.

#include <chrono>
#include <filesystem>

namespace sv {

// RIGCTLD_IDLE in [GLOBALS]: how long a client of the network port may stay silent before it is
// closed, in seconds. Absent, or outside 0..86400: 60. 0 closes no client for its silence.
// Hand-edited only: the exit's write leaves it as it is.
inline constexpr std::chrono::seconds kDefaultRigctldIdle{60};
std::chrono::seconds ReadRigctldIdle(const std::filesystem::path& iniPath);

}  // namespace sv
