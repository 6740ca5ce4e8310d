#pragma once
// What the radio line keeps between operations, whatever the protocol: the bytes received and
// not yet used, the outage flag that keeps its messages to one pair per outage, and the AOR3000
// memory bank last selected.

#include <cstdint>
#include <string>

#include "core/records.h"

namespace sv {

struct RadioLineState {
  std::string RxBuffer;
  // True after a driver gave up on a command and logged that the radio is not responding.
  Flag RadioSilent = kFalse;
  // 1 to 10; -1 forces a bank selection before the next AOR3000 memory operation.
  std::int16_t Aor3000Bank = -1;
};

}  // namespace sv
