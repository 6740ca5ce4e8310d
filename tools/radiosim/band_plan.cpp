#include "radiosim/band_plan.h"

#include <fmt/format.h>

#include "radiosim/parse_util.h"

namespace radiosim {

bool Signal::on_at(Elapsed now) const {
  if (!cycle) return true;
  const auto period = cycle->on + cycle->off;
  if (period.count() == 0) return false;
  if (now.count() < 0) return false;
  return now % period < cycle->on;
}

std::optional<Signal> parse_signal(std::string_view spec, std::string& error) {
  const auto parts = split(spec, ':');
  if (parts.size() != 2 && parts.size() != 4) {
    error = fmt::format("--signal {}: expected MHZ:LEVEL or MHZ:LEVEL:ON_MS:OFF_MS", spec);
    return std::nullopt;
  }
  Signal signal;
  const auto freq = parse_mhz(parts[0]);
  if (!freq || *freq == 0) {
    error = fmt::format("--signal {}: bad frequency '{}'", spec, parts[0]);
    return std::nullopt;
  }
  signal.freq = *freq;
  const auto level = parse_count(parts[1], kMaxSignalLevel);
  if (!level) {
    error = fmt::format("--signal {}: level must be 0..{}", spec, kMaxSignalLevel);
    return std::nullopt;
  }
  signal.level = static_cast<int>(*level);
  if (parts.size() == 4) {
    constexpr std::int64_t kDay = 86'400'000;
    const auto on = parse_count(parts[2], kDay);
    const auto off = parse_count(parts[3], kDay);
    if (!on || !off) {
      error = fmt::format("--signal {}: ON_MS and OFF_MS must be whole milliseconds", spec);
      return std::nullopt;
    }
    signal.cycle = Signal::Cycle{std::chrono::milliseconds(*on), std::chrono::milliseconds(*off)};
  }
  return signal;
}

std::optional<int> BandPlan::level_at(Freq freq, Elapsed now) const {
  std::optional<int> level;
  if (freq == 0) return level;
  for (const auto& signal : signals_) {
    if (signal.freq == freq && signal.on_at(now) && (!level || signal.level > *level)) {
      level = signal.level;
    }
  }
  return level;
}

}  // namespace radiosim
