#pragma once
// The protocols the Radio Parms dialog offers, in list order, with what each needs from the
// profile. A new driver adds its row here and appears in the dialog; nothing else in the dialog
// knows the protocols.

#include <array>
#include <optional>
#include <string_view>

#include "core/records.h"

namespace sv {

struct ProtocolChoice {
  Protocol code;
  std::string_view name;
  bool usesAddress;        // a bus address picks the radio on the line (CI-V)
  bool usesChannelLimits;  // the user sets the radio's channel numbering
};

inline constexpr std::array<ProtocolChoice, 6> kProtocolChoices = {{
    {Protocol::Local, "LOCAL", false, true},
    {Protocol::Icom, "ICOM", true, true},
    {Protocol::Kenwood, "KENWOOD", false, true},
    {Protocol::Aor3000, "AOR3000", false, true},
    {Protocol::Aor8000, "AOR8000", false, true},
    {Protocol::Opto, "OPTO", true, false},
}};

// The list position of a stored protocol code; none for a code the program does not speak.
inline std::optional<int> ProtocolPosition(int code) {
  for (std::size_t i = 0; i < kProtocolChoices.size(); ++i)
    if (static_cast<int>(kProtocolChoices[i].code) == code) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace sv
