#pragma once
// What the dispatch and a driver hand each other. A driver is told what to tune, store or read
// and answers with what it heard; the program's shared state stays with the dispatch, which
// alone puts a reading into the current tuning.

#include <cstdint>
#include <optional>

#include "core/records.h"
#include "core/tuning.h"

namespace sv {

// A tune: frequency, mode and attenuator (`to.Channel` is the channel on show, which a tune
// leaves alone), the VFO the user selected and the tuning step. A read is handed the same values
// as what the program holds the radio to be on: the VFO it reads, and the frequency it last knew
// (a CI-V radio that did not answer for its frequency is asked its mode only while that is not 0).
struct TuneRequest {
  Tuning to{};
  Flag vfoB = kFalse;
  std::int32_t step = 0;  // 10 Hz units
};

// What a read of the radio's state or of a memory channel heard. `answered` says whether the read
// was carried out whole; a read that decoded part of an answer keeps that part (a frequency read
// before a mode the program does not know), so every field is present only when it was heard.
struct Reading {
  bool answered = false;
  std::optional<std::int32_t> freq;  // 10 Hz steps; 0 for an empty channel
  std::optional<std::uint8_t> mode;
  std::optional<Flag> att;

  // Every field, as an empty channel or a radio showing nothing reads.
  static Reading Empty() { return Reading{true, 0, std::uint8_t{0}, kFalse}; }
  // Puts what was heard into `tuning`, leaving the rest as it was.
  void ApplyTo(Tuning& tuning) const {
    if (freq) tuning.Freq = *freq;
    if (mode) tuning.Mode = *mode;
    if (att) tuning.Att = *att;
  }
};

}  // namespace sv
