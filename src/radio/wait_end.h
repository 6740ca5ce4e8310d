#pragma once
// How a driver's wait for the radio is asked for and how it ended; the wait itself belongs to the
// request loop's side (receive_wait.h), which hands it to the drivers.

namespace sv {

// What a wait is for: the reply to a command just sent, or nothing in particular (the listening
// pause of a signal read or a dwell, with no command outstanding).
enum class WaitFor { Reply, Nothing };

// Why a wait ended.
enum class WaitEnd {
  Data,      // a byte is waiting at the port
  TimedOut,  // the time-out passed in silence
  // A mode button or the user cut it short, or the time-out passed while a request waits: the
  // exchange gives up without a word.
  Interrupted,
};

}  // namespace sv
