#include "radiosim/radio_state.h"

#include <fmt/format.h>

namespace sv::radiosim {

void RadioState::SelectVfo(int vfo) {
  selectedVfo = vfo == 0 ? 0 : 1;
  memoryMode = false;
}

bool RadioState::ShowMemory(int channel) {
  if (!ValidChannel(channel)) return false;
  selectedChannel = channel;
  const Vfo shown = Tuned();
  memoryMode = true;
  if (const auto& memory = MemoryAt(channel)) {
    memoryWork = *memory;
  } else {
    memoryWork = shown;
    memoryWork.freq = 0;
  }
  return true;
}

bool RadioState::WriteMemory() {
  if (!ValidChannel(selectedChannel) || Tuned().freq == 0) return false;
  memories[static_cast<std::size_t>(selectedChannel)] = Tuned();
  return true;
}

void RadioState::RecallMemory() {
  if (!ValidChannel(selectedChannel)) return;
  memoryMode = false;
  const auto& memory = memories[static_cast<std::size_t>(selectedChannel)];
  if (memory) {
    Tuned() = *memory;
  } else {
    Tuned().freq = 0;
  }
}

void RadioState::ClearMemory() {
  if (!ValidChannel(selectedChannel)) return;
  memories[static_cast<std::size_t>(selectedChannel)].reset();
  if (memoryMode) memoryWork.freq = 0;
}

std::optional<Freq> ParseMhz(std::string_view text) {
  constexpr int kPlaces = 5;  // 10 Hz is the fifth decimal of a megahertz
  std::int64_t units = 0;
  bool anyDigit = false;
  bool inFraction = false;
  int places = 0;
  int firstDropped = -1;      // first digit beyond the fifth decimal
  bool restNonzero = false;   // any non-zero digit after that one
  for (char c : text) {
    if (c == '.') {
      if (inFraction) return std::nullopt;
      inFraction = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    anyDigit = true;
    const int digit = c - '0';
    if (inFraction && places >= kPlaces) {
      if (firstDropped < 0) {
        firstDropped = digit;
      } else if (digit != 0) {
        restNonzero = true;
      }
      continue;
    }
    units = units * 10 + digit;
    if (inFraction) ++places;
    if (units > kLargestFreq) return std::nullopt;
  }
  if (!anyDigit) return std::nullopt;
  for (; places < kPlaces; ++places) units *= 10;
  if (firstDropped > 5 || (firstDropped == 5 && (restNonzero || units % 2 == 1))) ++units;
  if (units > kLargestFreq) return std::nullopt;
  return static_cast<Freq>(units);
}

std::string FormatMhz(Freq freq) {
  return fmt::format("{}.{:05}", freq / 100'000, freq % 100'000);
}

}  // namespace sv::radiosim
