#pragma once
// The wait every driver runs after sending: until a byte is waiting at the port, the wait's time
// is up, or a mode change raises WaitFlag. The time is the radio's, not the loop's: the wait
// sleeps on the port, the timers and the user's input, and whatever the loop does meanwhile it
// lasts exactly as long as its time-out at most.

#include <chrono>

#include "core/app.h"
#include "platform/serial_port.h"
#include "radio/wait_end.h"

namespace sv {

// A profile without a time-out still waits for each answer, long enough for a slow radio to start
// it and for its first characters to cross the line: kUntimedReplyBase plus kUntimedReplyChars
// characters at the profile's line speed (about 205 ms at 9600 baud, 330 ms at 300 baud).
inline constexpr std::chrono::milliseconds kUntimedReplyBase{200};
inline constexpr int kUntimedReplyChars = 4;
std::chrono::milliseconds ReplyTimeout(const RadioProfile& radio);

// A listening pause without a time-out lasts this long while the program idles in Manual mode
// (it then merely paces the polls), and kBusyPauseSleep while Scan or Search pass from channel
// to channel, or a request waits.
inline constexpr std::chrono::milliseconds kIdlePause{100};
inline constexpr std::chrono::milliseconds kBusyPauseSleep{4};
// What an untimed pause leaves in WaitFlag, as the count of its yields used to.
inline constexpr std::int32_t kUntimedPauseFlag = 101;

WaitEnd ReceiveWait(App& app, CommPort& port, WaitFor what = WaitFor::Reply);

}  // namespace sv
