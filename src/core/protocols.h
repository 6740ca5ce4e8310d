#pragma once
// The command sets the program speaks, one row each: the name and number the configuration file
// holds ("PROTOCOL"), and what the protocol offers the rest of the program. The Radio Parms
// dialog lists the rows in this order, the configuration accepts their numbers only, the rigctld
// port reports their names, and the radio layer picks each row's driver (radio/driver_table.h).
// A new protocol is a new enumerator and a new row here, a driver there, and a simulator in
// tools/radiosim under the name its row gives.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sv {

// Each value is the row's number in the configuration file.
enum class Protocol : std::int16_t {
  Local = 0,
  Icom = 1,
  Kenwood = 2,
  Aor3000 = 3,
  Aor8000 = 4,
  Opto = 5,
  Hamlib = 6,  // any radio Hamlib has a backend for, by its model number
};

// Who opens the line to the radio.
enum class PortUse {
  None,     // the test radio: no line, the store stands in for the radio
  Program,  // the program's own serial port, with the profile's settings
  Own,      // the driver's library opens and keeps the device itself
};

// Whether a protocol has a feature; some have it only on some models, and their driver says
// which once the radio is open.
enum class Offer { No, Yes, ByModel };

// The program's ten modulations (ModeNames order) under Hamlib's mode names.
using HamlibModeRow = std::array<std::string_view, 10>;

struct ProtocolRow {
  Protocol code;
  std::string_view name;
  PortUse port;
  // Load All, Set All and the memory and VFO buttons.
  Offer memoryTransfer;
  // A signal report of the radio's own, which "Software" detection asks for; without one,
  // "Software" only listens out the pause.
  Offer signalReport;
  // A carrier-detect line (or what stands for it), which "Hardware" detection reads.
  Offer carrierDetect;
  bool usesAddress;        // a bus address picks the radio on the line (CI-V)
  bool usesChannelLimits;  // the user sets the radio's channel numbering
  bool usesRigModel;       // Hamlib picks the radio's backend by its model number
  // The mode the radio is really in for each modulation the program sends it, for rigctld
  // clients:
  // - CI-V: FM, FMn and FMw are all mode 05, with the narrow, no or the wide filter; the
  //   program's "SSB" is 05 with filter 00, still FM. The program sends no 06 (wide FM). The
  //   test radio keeps the program's own meaning, as the CI-V radios do.
  // - Kenwood: every FM sends digit 4 (FM); "SSB" and "FSK" send 6 (FSK).
  // - AOR3000: FM and FMn send N (narrow FM, Hamlib's FM), FMw sends W (wide FM); SSB goes out
  //   as U and FSK as C.
  // - AOR8000: FM, FMw, SSB and FSK send digit 0, the radio's wide FM; FMn sends 1 (narrow FM).
  // - Hamlib: the driver asks for WFM for "FMw" and for FM's narrow filter for "FMn".
  HamlibModeRow hamlibModes;
  // The name tools/radiosim gives its simulator of the protocol (--protocol); empty where
  // radiosim has none (the test radio needs no line, Hamlib brings its own radios).
  std::string_view simulator;
};

namespace protocol_modes {
inline constexpr HamlibModeRow kCiv = {"", "FM", "FMN", "FM", "AM", "LSB", "USB", "FM", "CW", "RTTY"};
inline constexpr HamlibModeRow kKenwood = {"", "FM", "FM", "FM", "AM", "LSB", "USB", "RTTY", "CW", "RTTY"};
inline constexpr HamlibModeRow kAor3000 = {"", "FM", "FM", "WFM", "AM", "LSB", "USB", "USB", "CW", "CW"};
inline constexpr HamlibModeRow kAor8000 = {"", "WFM", "FM", "WFM", "AM", "LSB", "USB", "WFM", "CW", "WFM"};
inline constexpr HamlibModeRow kHamlib = {"", "FM", "FMN", "WFM", "AM", "LSB", "USB", "USB", "CW", "RTTY"};
}  // namespace protocol_modes

inline constexpr std::array<ProtocolRow, 7> kProtocols = {{
    // code             name       port              memory          signal report   carrier line    addr   limits model  modes                     simulator
    {Protocol::Local,   "LOCAL",   PortUse::None,    Offer::Yes,     Offer::No,      Offer::No,      false, true,  false, protocol_modes::kCiv,     ""},
    {Protocol::Icom,    "ICOM",    PortUse::Program, Offer::Yes,     Offer::No,      Offer::Yes,     true,  true,  false, protocol_modes::kCiv,     "icom"},
    {Protocol::Kenwood, "KENWOOD", PortUse::Program, Offer::Yes,     Offer::Yes,     Offer::Yes,     false, true,  false, protocol_modes::kKenwood, "kenwood"},
    {Protocol::Aor3000, "AOR3000", PortUse::Program, Offer::Yes,     Offer::Yes,     Offer::Yes,     false, true,  false, protocol_modes::kAor3000, "aor3000"},
    {Protocol::Aor8000, "AOR8000", PortUse::Program, Offer::Yes,     Offer::Yes,     Offer::Yes,     false, true,  false, protocol_modes::kAor8000, "aor8000"},
    {Protocol::Opto,    "OPTO",    PortUse::Program, Offer::No,      Offer::Yes,     Offer::Yes,     true,  false, false, protocol_modes::kCiv,     "opto"},
    {Protocol::Hamlib,  "HAMLIB",  PortUse::Own,     Offer::ByModel, Offer::ByModel, Offer::ByModel, true,  true,  true,  protocol_modes::kHamlib,  ""},
}};

inline constexpr std::size_t kProtocolCount = kProtocols.size();

// The row of a stored number; none for a number the program does not speak.
constexpr std::optional<std::size_t> ProtocolIndex(long long number) {
  for (std::size_t i = 0; i < kProtocols.size(); ++i)
    if (static_cast<long long>(kProtocols[i].code) == number) return i;
  return std::nullopt;
}

constexpr bool IsKnownProtocol(long long number) { return ProtocolIndex(number).has_value(); }

// The row of a protocol; a code outside the table (a profile filled in by hand) is served as the
// test radio, which sends nothing anywhere.
constexpr const ProtocolRow& ProtocolRowOf(Protocol protocol) {
  return kProtocols[ProtocolIndex(static_cast<int>(protocol)).value_or(0)];
}

namespace protocol_checks {
constexpr bool NumbersAreDistinct() {
  for (std::size_t i = 0; i < kProtocols.size(); ++i)
    if (ProtocolIndex(static_cast<int>(kProtocols[i].code)) != i) return false;
  return true;
}
}  // namespace protocol_checks

static_assert(kProtocols[0].code == Protocol::Local && kProtocols[0].port == PortUse::None,
              "the first row is the test radio, which unknown numbers fall back to");
static_assert(protocol_checks::NumbersAreDistinct(), "two rows share a number");

}  // namespace sv
