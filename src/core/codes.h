#pragma once
// The codes the program stores and exchanges, named. Each value is the number the program has
// always used for it, so the code still reads against the configuration file and the request
// table.

#include <cstdint>

// Protocol, the command sets, is a row number of the protocol table.
#include "core/protocols.h"

namespace sv {

// What the main loop is asked to do; Manual, Scan and Search are also the base modes it returns
// to, and 0 to 4 are the five mode buttons in order.
enum class RequestCode : std::int16_t {
  Manual = 0,
  Scan = 1,
  Search = 2,
  LoadAll = 3,
  SetAll = 4,
  ChangeRadio = 5,
  VfoToMemory = 6,
  MemoryToVfo = 7,
  Tune = 8,
  RecallChannel = 9,
  SwitchVfo = 10,
};

// How a radio tells that a signal is present ("DETECT" in the configuration).
enum class SignalDetection : std::int16_t {
  None = 0,
  Hardware = 1,  // the carrier-detect line
  Software = 2,  // the radio's own signal report
  Both = 3,      // the report, asked only while carrier detect holds
};

constexpr int ToInt(RequestCode code) { return static_cast<int>(code); }

}  // namespace sv
