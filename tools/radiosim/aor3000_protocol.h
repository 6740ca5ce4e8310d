#pragma once

#include <string>

#include "radiosim/text_protocol.h"

namespace sv::radiosim {

// AOR AR3000A: a line of commands ended by CR (or LF). A command is a letter, taking the number typed
// in front of it: "145.6789N" or " 145.6789 N" tunes in NFM, "3X" selects bank 3, "45M" stores and
// "45Z" recalls channel 45 of that bank. The radio prints the prompt ">" after every line it has
// carried out, after the lines of its answer if there is one. Channel n of the program lies in bank
// n / 100 + 1 (1..10) as channel n % 100.
class Aor3000Protocol final : public TextProtocol {
 public:
  Aor3000Protocol(RadioState& state, const BandPlan& band);

  std::optional<std::string> CommandOf(const Bytes& frame) const override;
  Bytes Answer(const Bytes& frame, Elapsed now) override;
  Bytes Rejection(const Bytes& frame) const override;
  std::optional<Mode> ModeNamed(std::string_view name) const override;
  std::string ModeName(const Mode& mode) const override;
  std::string ModeNames() const override;
  std::optional<std::string> CommandNamed(std::string_view text) const override;

  int Bank() const { return bank_; }

 private:
  // Carries out one letter command with the number in front of it (empty: none). False: refused.
  bool Command(char letter, std::string_view number, Elapsed now, std::string& answer);
  bool Tune(std::string_view number);
  std::optional<int> ChannelInBank(std::string_view number) const;
  std::string StateLine() const;

  int bank_ = 1;
};

// The Y answer: "%" while the squelch is closed, else "@" plus the level ("A" S1 ... "L" 12).
char Aor3000SignalLetter(std::optional<int> level);

}  // namespace sv::radiosim
