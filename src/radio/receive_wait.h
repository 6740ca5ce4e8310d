#pragma once
// The wait every driver runs after sending: until a byte is waiting at the port, the radio
// timer's time-out has passed, or the loop or a mode change raises WaitFlag.

#include <chrono>

#include "core/app.h"
#include "platform/serial_port.h"

namespace sv {

// Bound on the yields of one timed wait, whatever the timer does.
inline constexpr int kReceiveWaitYields = 1000;
// Yields of a wait without a time-out (Timeout 0 or less).
inline constexpr int kUntimedWaitYields = 100;

// What a wait is for: the reply to a command just sent, or nothing in particular (the listening
// pause of a signal read or a dwell, with no command outstanding).
enum class WaitFor { Reply, Nothing };

// An untimed listening pause sleeps for about this long at most unless the program is idling in
// Manual mode: Scan and Search pass from channel to channel briskly, and a posted request is
// reached at once, while an idle program sleeps through its pauses.
inline constexpr std::chrono::milliseconds kBusyPauseSleep{4};

void ReceiveWait(App& app, CommPort& port, WaitFor what = WaitFor::Reply);

}  // namespace sv
