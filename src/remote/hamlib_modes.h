#pragma once
// The program's modulations under Hamlib's mode names, by what each protocol's radio really does
// with them: "FMw" is FM through the wide filter on an ICOM, a radio's wide (broadcast) FM only
// where the driver sends that mode, and an AR8000's mode 0 is its wide FM whatever the program
// calls it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/protocols.h"

namespace sv {

// The Hamlib mode a radio of `protocol` is in when the program shows `mode` (a ModeNames
// index); empty for index 0 or one out of range.
std::string_view HamlibModeName(Protocol protocol, int mode);
// The ModeNames index to tune for a Hamlib mode name on a radio of `protocol`; nothing when that
// radio, as the program drives it, has no such mode. Reverse and data variants tune as the plain
// mode; names are taken in any case.
std::optional<int> ModeFromHamlib(Protocol protocol, std::string_view name);
// The usual width of a Hamlib mode's filter, in Hz, for clients that ask for the passband.
int HamlibPassband(std::string_view name);
// Hamlib's bit for each mode `protocol` can tune, or-ed: the mode list of the state dump.
std::uint64_t HamlibModeBits(Protocol protocol);
// Hamlib's bit for one mode name; 0 for one it has not.
std::uint64_t HamlibModeBit(std::string_view name);

}  // namespace sv
