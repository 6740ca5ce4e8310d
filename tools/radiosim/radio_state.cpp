#include "radiosim/radio_state.h"

#include <fmt/format.h>

namespace radiosim {

bool RadioState::write_memory() {
  if (!valid_channel(selected_channel) || tuned().freq == 0) return false;
  memories[static_cast<std::size_t>(selected_channel)] = tuned();
  return true;
}

void RadioState::recall_memory() {
  if (!valid_channel(selected_channel)) return;
  const auto& memory = memories[static_cast<std::size_t>(selected_channel)];
  if (memory) {
    tuned() = *memory;
  } else {
    tuned().freq = 0;
  }
}

void RadioState::clear_memory() {
  if (valid_channel(selected_channel)) memories[static_cast<std::size_t>(selected_channel)].reset();
}

std::optional<Freq> parse_mhz(std::string_view text) {
  constexpr int kPlaces = 5;  // 10 Hz is the fifth decimal of a megahertz
  std::int64_t units = 0;
  bool any_digit = false;
  bool in_fraction = false;
  int places = 0;
  int first_dropped = -1;      // first digit beyond the fifth decimal
  bool rest_nonzero = false;   // any non-zero digit after that one
  for (char c : text) {
    if (c == '.') {
      if (in_fraction) return std::nullopt;
      in_fraction = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    any_digit = true;
    const int digit = c - '0';
    if (in_fraction && places >= kPlaces) {
      if (first_dropped < 0) {
        first_dropped = digit;
      } else if (digit != 0) {
        rest_nonzero = true;
      }
      continue;
    }
    units = units * 10 + digit;
    if (in_fraction) ++places;
    if (units > kLargestFreq) return std::nullopt;
  }
  if (!any_digit) return std::nullopt;
  for (; places < kPlaces; ++places) units *= 10;
  if (first_dropped > 5 || (first_dropped == 5 && (rest_nonzero || units % 2 == 1))) ++units;
  if (units > kLargestFreq) return std::nullopt;
  return static_cast<Freq>(units);
}

std::string format_mhz(Freq freq) {
  return fmt::format("{}.{:05}", freq / 100'000, freq % 100'000);
}

}  // namespace radiosim
