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
    {"icom", true, MakeCiv<CivVariant::Icom>},
    {"opto", true, MakeCiv<CivVariant::Opto>},
    {"kenwood", false, MakeText<KenwoodProtocol>},
    {"aor3000", false, MakeText<Aor3000Protocol>},
    {"aor8000", false, MakeText<Aor8000Protocol>},
}};

}  // namespace

std::span<const SimProtocolRow> SimProtocols() { return kRows; }

const SimProtocolRow* FindSimProtocol(std::string_view name) {
  const auto it = std::find_if(kRows.begin(), kRows.end(), [name](const SimProtocolRow& row) { return row.name == name; });
  return it == kRows.end() ? nullptr : &*it;
}

std::string SimProtocolList(std::string_view separator, std::string_view last) {
  std::string list;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (i > 0) list += i + 1 == kRows.size() ? last : separator;
    list += kRows[i].name;
  }
  return list;
}

}  // namespace sv::radiosim
