#pragma once

#include <string>

#include "radiosim/text_protocol.h"

namespace sv::radiosim {

// AOR AR8000: a line of fields ended by CR (or CR LF), each field two capital letters and a value,
// separated by blanks ("VA0145678900 ST012500 AU0 MD1 AT0"). Settings are answered by CR LF alone;
// reports are fields of the same kind, the line ended by a blank, CR and LF; "?" answers what the
// radio does not understand. Memory: 20 banks of 50 channels named A a B b ... J j (case counts);
// channel n of the program is bank letter n / 50, channel n % 50.
class Aor8000Protocol final : public TextProtocol {
 public:
  Aor8000Protocol(RadioState& state, const BandPlan& band);

  std::optional<std::string> CommandOf(const Bytes& frame) const override;
  Bytes Answer(const Bytes& frame, Elapsed now) override;
  Bytes Rejection(const Bytes& frame) const override;
  std::optional<Mode> ModeNamed(std::string_view name) const override;
  std::string ModeName(const Mode& mode) const override;
  std::string ModeNames() const override;
  std::optional<std::string> CommandNamed(std::string_view text) const override;

 private:
  std::string VfoFields(int vfo) const;
  std::string MemoryFields(int channel) const;
  std::string ReceiveReport() const;
};

// "A05" for channel 5, "a00" for 50, "j49" for 999; nothing outside 0..999.
std::optional<std::string> Aor8000ChannelName(int channel);
std::optional<int> Aor8000ChannelNamed(std::string_view name);
// The LM reading: the level (0..0x7F, S1 = 0x1A, S9 = 0x7F, nothing above) with the top bit set while
// the squelch is closed.
int Aor8000MeterReading(std::optional<int> level);

}  // namespace sv::radiosim
