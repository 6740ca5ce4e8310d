#include "core/frequency.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/number_format.h"

namespace sv {

namespace {

constexpr std::int64_t kStepsLow = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kStepsHigh = std::numeric_limits<std::int32_t>::max();

}  // namespace

Frequency Frequency::FromHertz(std::int64_t hertz) {
  // Division truncates towards zero, so the remainder carries the sign of the hertz.
  std::int64_t steps = hertz / kHertzPerStep;
  const std::int64_t rest = hertz % kHertzPerStep;
  const std::int64_t half = kHertzPerStep / 2;
  const bool odd = steps % 2 != 0;
  if (rest > half || (rest == half && odd)) ++steps;
  if (rest < -half || (rest == -half && odd)) --steps;
  return Frequency(static_cast<std::int32_t>(std::clamp(steps, kStepsLow, kStepsHigh)));
}

Frequency Frequency::FromHertz(double hertz) {
  if (std::isnan(hertz)) return Frequency();
  // The division is exact wherever a half step can occur (whole hertz ending in 5), and
  // nearbyint rounds a half to the even neighbour in the default rounding mode.
  const double steps = std::nearbyint(hertz / static_cast<double>(kHertzPerStep));
  if (steps <= static_cast<double>(kStepsLow)) return Frequency(static_cast<std::int32_t>(kStepsLow));
  if (steps >= static_cast<double>(kStepsHigh)) return Frequency(static_cast<std::int32_t>(kStepsHigh));
  return Frequency(static_cast<std::int32_t>(steps));
}

Frequency Frequency::FromMhz(double mhz) { return Frequency(MhzToFreq(mhz)); }

Frequency Frequency::FromMhzText(std::string_view text) { return Frequency(MhzTextToFreq(text)); }

std::string Frequency::MhzText() const { return FreqToMhzText(steps_); }

std::string Frequency::ShortMhzText() const {
  const std::int64_t magnitude = std::abs(std::int64_t{steps_});
  std::string text = fmt::format("{}{}", steps_ < 0 ? "-" : "", magnitude / kStepsPerMhz);
  std::string fraction = fmt::format("{:05d}", magnitude % kStepsPerMhz);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

std::string Frequency::HertzMhzText() const {
  constexpr std::int64_t kHertzPerMhz = kStepsPerMhz * kHertzPerStep;
  const std::int64_t hertz = Hertz();
  const std::int64_t magnitude = std::abs(hertz);
  return fmt::format("{}{}.{:06d}", hertz < 0 ? "-" : "", magnitude / kHertzPerMhz, magnitude % kHertzPerMhz);
}

std::string Frequency::HertzDigits(int width) const {
  const Frequency held(std::clamp<std::int32_t>(steps_, 0, kFreqMax));
  return fmt::format("{:0{}d}", held.Hertz(), std::max(width, 0));
}

}  // namespace sv
