#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sv::radiosim {

// A frequency is a count of 10 Hz steps, as in the program; 0 means none.
using Freq = std::int32_t;
inline constexpr Freq kLargestFreq = 999'999'999;

// A mode as the protocol codes it: for CI-V the mode byte and the filter byte. Each protocol keeps
// its own table of names (Protocol::ModeNamed).
struct Mode {
  std::uint8_t code = 0;
  std::uint8_t filter = 0;
  friend bool operator==(const Mode&, const Mode&) = default;
};

struct Vfo {
  Freq freq = 0;
  Mode mode;
  friend bool operator==(const Vfo&, const Vfo&) = default;
};

// A stored memory channel holds what a VFO holds.
using Memory = Vfo;

// What the simulated receiver remembers. It belongs to no protocol: every protocol's commands act on
// the same VFOs and memories.
struct RadioState {
  static constexpr int kChannels = 1000;

  std::array<Vfo, 2> vfos{};
  int selectedVfo = 0;  // 0 = VFO A, 1 = VFO B
  int selectedChannel = 0;
  std::array<std::optional<Memory>, kChannels> memories{};
  Freq minFreq = 10'000;       // 0.10000 MHz
  Freq maxFreq = 199'999'999;  // 1999.99999 MHz

  Vfo& Tuned() { return vfos[static_cast<std::size_t>(selectedVfo)]; }
  const Vfo& Tuned() const { return vfos[static_cast<std::size_t>(selectedVfo)]; }
  bool InRange(Freq f) const { return f >= minFreq && f <= maxFreq; }
  static bool ValidChannel(int channel) { return channel >= 0 && channel < kChannels; }

  // Memory write: the tuned VFO into the selected channel. A blank VFO (frequency 0) cannot be stored.
  bool WriteMemory();
  // Memory to VFO: the selected channel into the tuned VFO; an empty channel leaves the VFO blank
  // (frequency 0, the mode kept), so a read after it reports all zeros.
  void RecallMemory();
  void ClearMemory();
};

// "145.6789" -> 14567890. Digits with an optional fraction; the nearest 10 Hz, a half going to the
// even neighbour (exact decimal arithmetic, no floating point). Nothing above kLargestFreq.
std::optional<Freq> ParseMhz(std::string_view text);
// 14567890 -> "145.67890"
std::string FormatMhz(Freq freq);

}  // namespace sv::radiosim
