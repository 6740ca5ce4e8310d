#pragma once
// The command sets the simulator speaks, one row each: the name --protocol takes, whether the
// CI-V bus options apply, and how its radio side is made. A new simulated protocol is its
// protocol pair and a row here.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "radiosim/band_plan.h"
#include "radiosim/options.h"
#include "radiosim/protocol.h"
#include "radiosim/radio_state.h"

namespace sv::radiosim {

struct SimProtocolRow {
  std::string_view name;  // lower case, as --protocol takes it
  // --address, --transceive, --no-echo and --fault announce are the CI-V bus's.
  bool civ;
  // The radios it stands for, for --help.
  std::string_view models;
  std::unique_ptr<Protocol> (*make)(const Options& options, RadioState& state, const BandPlan& band);
};

std::span<const SimProtocolRow> SimProtocols();
// The row of a lower-case name; none for a protocol the simulator does not speak.
const SimProtocolRow* FindSimProtocol(std::string_view name);
// The names for messages: "icom, opto, kenwood, aor3000 or aor8000".
std::string SimProtocolList(std::string_view separator, std::string_view last);
// One entry per row for --help: the name and the radios it stands for, wrapped at `width` columns
// after an indent of `indent`.
std::string SimProtocolModels(std::size_t indent, std::size_t width);

}  // namespace sv::radiosim
