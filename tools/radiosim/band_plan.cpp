#include "radiosim/band_plan.h"

#include <fmt/format.h>

#include "radiosim/parse_util.h"

namespace sv::radiosim {

bool Signal::OnAt(Elapsed now) const {
  if (!cycle) return true;
  const auto period = cycle->on + cycle->off;
  if (period.count() == 0) return false;
  if (now.count() < 0) return false;
  return now % period < cycle->on;
}

std::optional<Signal> ParseSignal(std::string_view text, std::string& error) {
  const auto parts = Split(text, ':');
  if (parts.size() != 2 && parts.size() != 4) {
    error = fmt::format("--signal {}: expected MHZ:LEVEL or MHZ:LEVEL:ON_MS:OFF_MS", text);
    return std::nullopt;
  }
  Signal signal;
  const auto freq = ParseMhz(parts[0]);
  if (!freq || *freq == 0) {
    error = fmt::format("--signal {}: bad frequency '{}'", text, parts[0]);
    return std::nullopt;
  }
  signal.freq = *freq;
  const auto level = ParseCount(parts[1], kMaxSignalLevel);
  if (!level) {
    error = fmt::format("--signal {}: level must be 0..{}", text, kMaxSignalLevel);
    return std::nullopt;
  }
  signal.level = static_cast<int>(*level);
  if (parts.size() == 4) {
    constexpr std::int64_t kDay = 86'400'000;
    const auto on = ParseCount(parts[2], kDay);
    const auto off = ParseCount(parts[3], kDay);
    if (!on || !off) {
      error = fmt::format("--signal {}: ON_MS and OFF_MS must be whole milliseconds", text);
      return std::nullopt;
    }
    signal.cycle = Signal::Cycle{std::chrono::milliseconds(*on), std::chrono::milliseconds(*off)};
  }
  return signal;
}

std::optional<int> BandPlan::LevelAt(Freq freq, Elapsed now) const {
  std::optional<int> level;
  if (freq == 0) return level;
  for (const auto& signal : signals_) {
    if (signal.freq == freq && signal.OnAt(now) && (!level || signal.level > *level)) {
      level = signal.level;
    }
  }
  return level;
}

}  // namespace sv::radiosim
