#include "radio/receive_wait.h"

#include <cstdlib>

namespace sv {

std::chrono::milliseconds ReplyTimeout(const RadioProfile& radio) {
  if (radio.Timeout > 0) return std::chrono::milliseconds{radio.Timeout};
  int baud = 9600;
  if (radio.BaudIndex >= 0 && radio.BaudIndex < static_cast<int>(BaudRates.size()))
    baud = std::atoi(BaudRates[static_cast<std::size_t>(radio.BaudIndex)]);
  // Ten bits a character: start, eight data bits, stop.
  const int charsMs = (kUntimedReplyChars * 10 * 1000 + baud - 1) / baud;
  return kUntimedReplyBase + std::chrono::milliseconds{charsMs};
}

namespace {

// A listening pause gives way to a request posted while it lasts, and to one posted earlier that
// waits for another kind of step than the present one: a network client's set is answered only
// once it is carried out, so a pause waited out would set that client's pace. (A request of the
// present step's own kind, Scan posted during Scan, leaves the pauses that pace the step alone.)
bool RequestCutsPause(const App& app, std::uint64_t postedAtStart) {
  return app.Queue.RequestsPosted != postedAtStart || app.Queue.AnotherRequestWaits();
}

// The listening pause of a profile without a time-out: it does not look at the port, and gives
// way to the user, to a mode change and to a request as above.
WaitEnd UntimedPause(App& app) {
  EventHost& host = app.host;
  const bool idle = app.Queue.Request == RequestCode::Manual && app.Queue.LoopRequest == RequestCode::Manual;
  const auto deadline = host.Elapsed() + (idle ? kIdlePause : kBusyPauseSleep);
  const std::uint64_t posted = app.Queue.RequestsPosted;
  app.Queue.WaitFlag = 0;
  WaitEnd end = WaitEnd::TimedOut;
  for (;;) {
    if (app.Queue.WaitFlag != 0 || host.UserJustActed() || RequestCutsPause(app, posted)) {
      end = WaitEnd::Interrupted;
      break;
    }
    if (host.Elapsed() >= deadline) break;
    host.YieldUntil(deadline);
  }
  app.Queue.WaitFlag = kUntimedPauseFlag;
  return end;
}

}  // namespace

WaitEnd ReceiveWait(App& app, CommPort& port, WaitFor what) {
  EventHost& host = app.host;
  const bool pause = what == WaitFor::Nothing;
  const RadioProfile& radio = app.SelectedRadio();
  if (pause && radio.Timeout <= 0) return UntimedPause(app);

  const std::chrono::milliseconds timeout = ReplyTimeout(radio);
  const auto deadline = host.Elapsed() + timeout;
  // A mode button changes Request and raises WaitFlag; the radio timer only raises WaitFlag.
  const RequestCode request = app.Queue.Request;
  const std::uint64_t posted = app.Queue.RequestsPosted;
  app.Queue.WaitFlag = 0;
  app.Radio_Timer.SetInterval(timeout);
  app.Radio_Timer.Start();
  WaitEnd end = WaitEnd::TimedOut;
  for (;;) {
    if (port.InBufferCount() > 0) {
      end = WaitEnd::Data;
      break;
    }
    if (app.Queue.WaitFlag != 0) {
      end = app.Queue.Request != request ? WaitEnd::Interrupted : WaitEnd::TimedOut;
      break;
    }
    if (host.Elapsed() >= deadline) break;
    // A pause has no answer to wait for: a request is the loop's next work.
    if (pause && (host.UserJustActed() || RequestCutsPause(app, posted))) {
      end = WaitEnd::Interrupted;
      break;
    }
    host.YieldUntil(deadline);
  }
  app.Radio_Timer.Stop();
  // The user or a client is waiting for a request: the command on the wire has had its time,
  // and is not sent again before the request is carried out.
  if (end == WaitEnd::TimedOut && what == WaitFor::Reply && app.Queue.RequestWaiting()) end = WaitEnd::Interrupted;
  return end;
}

}  // namespace sv
