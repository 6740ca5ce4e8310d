#pragma once

#include <string>

#include "radiosim/text_protocol.h"

namespace sv::radiosim {

// Kenwood CAT: ASCII commands of two letters and parameters, each ended by ";". Settings are carried
// out silently; queries answer in the same form; anything the radio does not understand gets "?;".
// Memory channels 000..999 are addressed directly by their three-digit number.
class KenwoodProtocol final : public TextProtocol {
 public:
  KenwoodProtocol(RadioState& state, const BandPlan& band);

  std::optional<std::string> CommandOf(const Bytes& frame) const override;
  Bytes Answer(const Bytes& frame, Elapsed now) override;
  Bytes Rejection(const Bytes& frame) const override;
  std::optional<Mode> ModeNamed(std::string_view name) const override;
  std::string ModeName(const Mode& mode) const override;
  std::string ModeNames() const override;
  std::optional<std::string> CommandNamed(std::string_view text) const override;

 private:
  std::string Carry(std::string_view command, Elapsed now);
  std::string CarryStatus(std::string_view name, std::string_view arg, Elapsed now);
  std::string SetVfoFreq(int vfo, std::string_view digits);
  std::string InfoAnswer() const;
  std::string MemoryAnswer(char split, int channel) const;
  std::string WriteMemory(std::string_view parameters);

  int filterWidth_ = 0;  // FW, as last set; the TS-2000 reads 0000 for FM's narrow filter
  bool dataMode_ = false;
};

// The SM answer's reading on the TS-2000's scale (0000..0030, S9 = 0015) for a band-plan level 0..12;
// 0 while the squelch is closed.
int KenwoodMeterReading(std::optional<int> level);

}  // namespace sv::radiosim
