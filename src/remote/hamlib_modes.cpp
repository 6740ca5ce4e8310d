#include "remote/hamlib_modes.h"

#include <algorithm>
#include <array>

namespace sv {

namespace {

// What each protocol's radio does with the modulations the program sends is the protocol's
// own: its row says it.
const HamlibModeRow& NamesOf(Protocol protocol) { return ProtocolRowOf(protocol).hamlibModes; }

struct ModeInfo {
  std::string_view name;
  std::uint64_t bit;  // Hamlib's RIG_MODE_ bit
  int passband;       // Hz
};

constexpr std::array<ModeInfo, 7> kModeInfo = {{
    {"AM", std::uint64_t{1} << 0, 6000},
    {"CW", std::uint64_t{1} << 1, 500},
    {"USB", std::uint64_t{1} << 2, 2400},
    {"LSB", std::uint64_t{1} << 3, 2400},
    {"RTTY", std::uint64_t{1} << 4, 2400},
    {"FM", std::uint64_t{1} << 5, 15000},
    {"WFM", std::uint64_t{1} << 6, 230000},
}};
constexpr ModeInfo kFmn = {"FMN", std::uint64_t{1} << 21, 12500};

const ModeInfo* FindInfo(std::string_view name) {
  if (name == kFmn.name) return &kFmn;
  const auto it = std::find_if(kModeInfo.begin(), kModeInfo.end(), [name](const ModeInfo& m) { return m.name == name; });
  return it == kModeInfo.end() ? nullptr : &*it;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
           return upper(x) == upper(y);
         });
}

// The plain mode a variant tunes as.
std::string_view PlainMode(std::string_view name) {
  struct Variant {
    std::string_view name, plain;
  };
  static constexpr std::array<Variant, 4> kVariants = {
      {{"CWR", "CW"}, {"RTTYR", "RTTY"}, {"PKTLSB", "LSB"}, {"PKTUSB", "USB"}}};
  for (const Variant& v : kVariants)
    if (EqualNoCase(v.name, name)) return v.plain;
  for (const ModeInfo& m : kModeInfo)
    if (EqualNoCase(m.name, name)) return m.name;
  if (EqualNoCase(kFmn.name, name)) return kFmn.name;
  return {};
}

}  // namespace

std::string_view HamlibModeName(Protocol protocol, int mode) {
  const HamlibModeRow& names = NamesOf(protocol);
  return mode >= 0 && mode < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(mode)] : "";
}

std::optional<int> ModeFromHamlib(Protocol protocol, std::string_view name) {
  const std::string_view plain = PlainMode(name);
  if (plain.empty()) return std::nullopt;
  const HamlibModeRow& names = NamesOf(protocol);
  // The first modulation that puts the radio in that mode: the plain one before its filters, and
  // "SSB", which stands in for another mode on every radio, last of all.
  static constexpr std::array<int, 9> kOrder = {1, 2, 3, 4, 5, 6, 8, 9, 7};
  for (const int n : kOrder)
    if (names[static_cast<std::size_t>(n)] == plain) return n;
  // A narrow FM asked of a radio that has one FM filter only is its FM.
  if (plain == kFmn.name) return ModeFromHamlib(protocol, "FM");
  return std::nullopt;
}

int HamlibPassband(std::string_view name) {
  const ModeInfo* info = FindInfo(name);
  return info != nullptr ? info->passband : 0;
}

std::uint64_t HamlibModeBit(std::string_view name) {
  const ModeInfo* info = FindInfo(name);
  return info != nullptr ? info->bit : 0;
}

std::uint64_t HamlibModeBits(Protocol protocol) {
  std::uint64_t bits = 0;
  for (const std::string_view name : NamesOf(protocol)) bits |= HamlibModeBit(name);
  return bits;
}

}  // namespace sv
