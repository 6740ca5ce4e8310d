#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "radiosim/faults.h"
#include "radiosim/protocol.h"
#include "radiosim/sim_time.h"

namespace sv::radiosim {

// Bytes to put on the line, in order. `pauseBefore` holds them back after what is queued before them;
// `holdBack` keeps them off the line until that long after they were queued (a radio slow to answer);
// `logLine`, when set, is logged as sent once the last of these bytes has left. `heardBack` marks the
// client's own frame coming back on a shared line (CI-V's echo): it was on the wire while the client
// sent it, so it is there as soon as the radio has heard the frame and costs the radio no line time.
struct Transmission {
  Bytes bytes;
  Elapsed pauseBefore{0};
  std::optional<Bytes> logLine;
  Elapsed holdBack{0};
  bool heardBack = false;
};

// --latency MS[:JITTER]: how long the radio takes before it answers a command, `base` plus a uniform
// random extra of up to `jitter`.
struct Latency {
  Elapsed base{0};
  Elapsed jitter{0};
  bool Any() const { return base > Elapsed{0} || jitter > Elapsed{0}; }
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
  Simulator(Protocol& protocol, Faults faults, bool echo, Latency latency = {}, std::uint64_t seed = 0);

  std::vector<Exchange> Receive(std::span<const std::uint8_t> bytes, Elapsed now);

 private:
  // Holds back the first of the radio's own transmissions of an exchange; the pacer keeps the rest
  // behind it.
  void Delay(Exchange& exchange, std::size_t firstAnswer);

  Protocol& protocol_;
  Faults faults_;
  bool echo_;
  Latency latency_;
  std::mt19937_64 random_;
  long replies_ = 0;
};

}  // namespace sv::radiosim
