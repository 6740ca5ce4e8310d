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

inline constexpr std::int32_t kDefaultStepHz = 12'500;

struct Vfo {
  Freq freq = 0;
  Mode mode;
  bool att = false;                     // attenuator on
  std::int32_t stepHz = kDefaultStepHz;  // tuning step, reported by the AOR answers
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
  // In memory mode the radio shows (and tunes) a working copy of the selected channel instead of a VFO.
  bool memoryMode = false;
  Vfo memoryWork{};
  std::array<std::optional<Memory>, kChannels> memories{};
  Freq minFreq = 10'000;       // 0.10000 MHz
  Freq maxFreq = 199'999'999;  // 1999.99999 MHz

  Vfo& Tuned() { return memoryMode ? memoryWork : vfos[static_cast<std::size_t>(selectedVfo)]; }
  const Vfo& Tuned() const { return memoryMode ? memoryWork : vfos[static_cast<std::size_t>(selectedVfo)]; }
  bool InRange(Freq f) const { return f >= minFreq && f <= maxFreq; }
  static bool ValidChannel(int channel) { return channel >= 0 && channel < kChannels; }

  // VFO mode on VFO A (0) or B (1).
  void SelectVfo(int vfo);
  // Memory mode on `channel`: its working copy is what the radio shows; an empty channel shows blank
  // (frequency 0, the mode kept). Nothing for a channel outside 0..999.
  bool ShowMemory(int channel);
  // Memory write: what the radio shows into the selected channel. A blank (frequency 0) is not stored.
  bool WriteMemory();
  // Memory to VFO: the selected channel into the selected VFO, back in VFO mode; an empty channel leaves
  // the VFO blank (frequency 0, the mode kept), so a read after it reports all zeros.
  void RecallMemory();
  void ClearMemory();
  const std::optional<Memory>& MemoryAt(int channel) const {
    return memories[static_cast<std::size_t>(channel)];
  }
  std::optional<Memory>& MemoryAt(int channel) { return memories[static_cast<std::size_t>(channel)]; }
};

// "145.6789" -> 14567890. Digits with an optional fraction; the nearest 10 Hz, a half going to the
// even neighbour (exact decimal arithmetic, no floating point). Nothing above kLargestFreq.
std::optional<Freq> ParseMhz(std::string_view text);
// 14567890 -> "145.67890"
std::string FormatMhz(Freq freq);

}  // namespace sv::radiosim
