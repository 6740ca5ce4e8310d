#pragma once
// The host the program runs on: it delivers events inside yields, runs the window-system timers,
// shows modal message boxes and supplies the clock. Two implementations: the Qt host (desktop and
// headless) and the deterministic test host with a virtual clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/date_time.h"

namespace sv {

class Timer;

enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgIcon { None, Exclamation, Question, Information };
enum class MsgResult { Ok, Yes, No, Cancel };

struct MessageBoxRequest {
  std::string text;
  std::string title;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::Exclamation;
  MsgResult defaultButton = MsgResult::Ok;
};

// For this long after a click or a key the program has the user's work to do: yields do not sleep
// and listening pauses give way, so that what was asked for is carried out at once.
inline constexpr std::chrono::milliseconds kUserInputUrgency{300};

class EventHost {
 public:
  virtual ~EventHost() = default;

  // Delivers every pending event (user input, timers, serial data), each handler running to
  // completion, then returns. When nothing is pending it waits a short while for the next event
  // instead of spinning.
  virtual void Yield() = 0;
  // Delivers every pending event and returns without waiting for more: for yields that must not
  // hold up work the loop already has.
  virtual void YieldBriefly() { Yield(); }
  // Delivers every pending event; when none is pending, sleeps until the next one (the port,
  // a timer, user input, a network client) or until `deadline` on the Elapsed clock, whichever
  // comes first. Unlike Yield it sleeps even right after user input: the waits for the radio
  // are bounded by time, and must not spin while they wait.
  virtual void YieldUntil(std::chrono::milliseconds deadline) {
    (void)deadline;
    Yield();
  }
  // When the user last clicked or typed, on the Elapsed clock; nothing before the first input.
  virtual std::optional<std::chrono::milliseconds> LastUserInput() { return std::nullopt; }
  bool UserJustActed() {
    const auto last = LastUserInput();
    return last && Elapsed() - *last < kUserInputUrgency;
  }

  virtual MsgResult MessageBox(const MessageBoxRequest& request) = 0;
  virtual void Beep() = 0;
  virtual void SetWaitCursor(bool wait) = 0;

  // Local wall-clock time, for log lines and time stamps.
  virtual DateTime Now() = 0;
  // Monotonic milliseconds since the host started; drives timers and pacing.
  virtual std::chrono::milliseconds Elapsed() = 0;
  // A pseudo-random number in [0, 1).
  virtual double Random() = 0;

  // Timers register here while enabled; they fire only inside Yield.
  virtual void TimerStarted(Timer& timer) = 0;
  virtual void TimerStopped(Timer& timer) = 0;

  // A descriptor whose readiness must wake a waiting Yield (the serial port). -1 stops watching.
  virtual void WatchReadable(int fd) = 0;

  // Scan or Search is running: the program is busy even when no event is pending, so a yield
  // that finds nothing should return quickly rather than save power.
  virtual void SetScanning(bool scanning) { (void)scanning; }

  // Called now and then by long work that does not yield (reading a big file): an end of the run
  // the system asked for (SIGTERM, SIGINT) is carried out here instead of after the work.
  virtual void HonourTermination() {}

  // Ends the process at once (after the exit sequence has run).
  [[noreturn]] virtual void EndProgram(int status) = 0;

  // Runs a nested loop until `done` holds: modal windows.
  void RunModal(const std::function<bool()>& done) {
    while (!done()) Yield();
  }
};

}  // namespace sv
