/*
 * Keeps one constant table of protocols and answers from it: lookup by name, the list of names for
 * messages, and the wrapped text for help. Each row carries a plain function pointer that builds
 * its protocol on the caller's state and band, so choosing a protocol is a search followed by a
 * call through the row. Table order is the order of both texts.
 */
#include "radiosim/sim_protocols.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "radiosim/aor3000_protocol.h"
#include "radiosim/aor8000_protocol.h"
#include "radiosim/civ_protocol.h"
#include "radiosim/kenwood_protocol.h"

namespace sv::radiosim {

namespace {

// The variant is a template argument so that each instantiation has the signature the row's `make`
// pointer needs.
template <CivVariant Variant>
std::unique_ptr<Protocol> MakeCiv(const Options& options, RadioState& state, const BandPlan& band) {
  return std::make_unique<CivProtocol>(Variant, static_cast<std::uint8_t>(options.address), state, band,
                                       options.transceive);
}

template <class Text>
std::unique_ptr<Protocol> MakeText(const Options&, RadioState& state, const BandPlan& band) {
  return std::make_unique<Text>(state, band);
}

constexpr std::array<SimProtocolRow, 5> kRows = {{
    {"icom", true, "Icom CI-V receivers: IC-R7000, IC-R7100, IC-R75 (Hamlib 3040, 3041, 3039)",
     MakeCiv<CivVariant::Icom>},
    {"opto", true, "Optoelectronics OptoScan456 and OptoScan535, CI-V with the 7F start command (Hamlib 3053, 3052)",
     MakeCiv<CivVariant::Opto>},
    {"kenwood", false, "Kenwood CAT as the TS-2000 speaks it, \";\" ending each command (Hamlib 2014)",
     MakeText<KenwoodProtocol>},
    {"aor3000", false, "AOR AR3000A, \">\" prompt (Hamlib 5006)", MakeText<Aor3000Protocol>},
    {"aor8000", false, "AOR AR8000, space-separated fields (Hamlib 5002)", MakeText<Aor8000Protocol>},
}};

}  // namespace

std::span<const SimProtocolRow> SimProtocols() { return kRows; }

const SimProtocolRow* FindSimProtocol(std::string_view name) {
  const auto it = std::find_if(kRows.begin(), kRows.end(), [name](const SimProtocolRow& row) { return row.name == name; });
  // The table has static storage, so the pointer stays valid for the whole run.
  return it == kRows.end() ? nullptr : &*it;
}

std::string SimProtocolList(std::string_view separator, std::string_view last) {
  std::string list;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    // With five rows, i = 1 to 3 put `separator` before the name and i = 4 puts `last`.
    if (i > 0) list += i + 1 == kRows.size() ? last : separator;
    list += kRows[i].name;
  }
  return list;
}

std::string SimProtocolModels(std::size_t indent, std::size_t width) {
  std::string text;
  for (const SimProtocolRow& row : kRows) {
    const std::string pad(indent, ' ');
    std::string line = pad + std::string(row.name) + ":";
    std::string_view words = row.models;
    while (!words.empty()) {
      const std::size_t space = words.find(' ');
      const std::string_view word = words.substr(0, space);
      // The last word needs its own case: npos + 1 wraps to 0, so substr would return the same
      // text again and the loop would not end.
      words = space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
      // The 1 is the joining space. With indent 2 and width 20, "  icom: Icom CI-V" is 17 long and
      // "receivers:" would make 28, so it starts a new line after four blanks. A word wider than
      // the line is not split but runs past the width.
      if (line.size() + 1 + word.size() > width && line.size() > indent + 2) {
        text += line + "\n";
        line = pad + "  ";
      } else {
        line += ' ';
      }
      line += word;
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace sv::radiosim
