#pragma once
// The wait every driver runs after sending: until a byte is waiting at the port, the radio
// timer's time-out has passed, or the loop or a mode change raises WaitFlag.

#include "core/app.h"
#include "platform/serial_port.h"

namespace sv {

// Bound on the yields of one timed wait, whatever the timer does.
inline constexpr int kReceiveWaitYields = 1000;
// Yields of a wait without a time-out (Timeout 0 or less).
inline constexpr int kUntimedWaitYields = 100;

void ReceiveWait(App& app, CommPort& port);

}  // namespace sv
