#pragma once

#include <memory>
#include <string>

#include "radiosim/band_plan.h"
#include "radiosim/options.h"
#include "radiosim/protocol.h"
#include "radiosim/radio_state.h"

namespace sv::radiosim {

// The simulated receiver: its state, the band plan it hears, and the protocol it speaks. The protocol
// holds references to the other two, so a Radio stays where it was made.
struct Radio {
  RadioState state;
  BandPlan band;
  std::unique_ptr<Protocol> protocol;
  Faults faults;  // the options' faults, commands spelled as the protocol spells them

  Radio() = default;
  Radio(const Radio&) = delete;
  Radio& operator=(const Radio&) = delete;
};

// Builds the radio the options describe: protocol, address, start frequency and mode, range, signals,
// faults and the memory file's channels.
std::unique_ptr<Radio> MakeRadio(const Options& options, std::string& error);

}  // namespace sv::radiosim
