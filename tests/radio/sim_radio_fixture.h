#pragma once
// The radio fixture with radiosim's receiver on the line: the receiver speaks the protocol of the
// selected radio at its address, so the drivers meet the same radio that the end-to-end tests meet
// on a pseudo-terminal.

#include <string>
#include <string_view>

#include "core/protocols.h"

#include "radio_fixture.h"
#include "simulated_port.h"

namespace sv::testing {

class SimRadioTest : public RadioTestOn<SimulatedPort> {
 protected:
  SimRadioTest() { Simulate(); }

  // Selects the radio, and puts a receiver of that protocol on the line.
  void Use(Protocol protocol, int address = -1) {
    RadioTestOn::Use(protocol, address);
    Simulate();
  }

  // The receiver of the selected radio's protocol, tuned to 145 MHz FM with an empty memory and
  // answering `latency` after each command.
  void Simulate(std::chrono::milliseconds latency = std::chrono::milliseconds{3}) {
    radiosim::Options options;
    options.protocol = SimProtocolName(app.Radios[0].Protocol);
    options.address = app.Radios[0].Address;
    options.latency = latency;
    port.Simulate(options);
  }

  // Stores a channel in the radio's memory, in the program's numbering.
  void StoreInRadio(int channel, std::int32_t freq, const radiosim::Mode& mode, bool att = false) {
    radiosim::Memory m;
    m.freq = freq;
    m.mode = mode;
    m.att = att;
    port.State().MemoryAt(channel) = m;
  }

  // The protocol row's simulator; a protocol without one meets the ICOM radio.
  static std::string SimProtocolName(Protocol protocol) {
    const std::string_view name = ProtocolRowOf(protocol).simulator;
    return std::string(name.empty() ? ProtocolRowOf(Protocol::Icom).simulator : name);
  }
};

}  // namespace sv::testing
