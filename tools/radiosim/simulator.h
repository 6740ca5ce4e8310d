#pragma once

#include <optional>
#include <span>
#include <vector>

#include "radiosim/faults.h"
#include "radiosim/protocol.h"
#include "radiosim/sim_time.h"

namespace sv::radiosim {

// Bytes to put on the line, in order. `pauseBefore` holds them back after what is queued before them;
// `logLine`, when set, is logged as sent once the last of these bytes has left.
struct Transmission {
  Bytes bytes;
  Elapsed pauseBefore{0};
  std::optional<Bytes> logLine;
};

// One frame the client sent and everything the radio puts on the line because of it.
struct Exchange {
  Bytes received;
  std::vector<Transmission> sent;
};

// The radio on its line, without the terminal: received bytes in, transmissions out. Applies the echo
// and the faults around the protocol's answers.
class Simulator {
 public:
  Simulator(Protocol& protocol, Faults faults, bool echo);

  std::vector<Exchange> Receive(std::span<const std::uint8_t> bytes, Elapsed now);

 private:
  Protocol& protocol_;
  Faults faults_;
  bool echo_;
  long replies_ = 0;
};

}  // namespace sv::radiosim
