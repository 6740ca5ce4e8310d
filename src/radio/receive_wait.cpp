#include "radio/receive_wait.h"

namespace sv {

void ReceiveWait(App& app, CommPort& port, WaitFor what) {
  EventHost& host = app.host;
  const bool pause = what == WaitFor::Nothing;
  const std::int32_t timeout = app.SelectedRadio().Timeout;
  if (timeout <= 0) {
    // Counted with WaitFlag itself, as the loop and the mode buttons expect to find it raised
    // (101) afterwards; the port is not looked at. A reply wait may sleep in every yield, as the
    // radio needs the time; a pause stops sleeping once the user has acted, a handler has raised
    // WaitFlag (the count starts again), or, away from idle Manual mode, its short while is up.
    const auto start = host.Elapsed();
    bool brisk = false;
    for (app.WaitFlag = 1; app.WaitFlag <= kUntimedWaitYields; ++app.WaitFlag) {
      const std::int32_t count = app.WaitFlag;
      const bool idle = app.Request == RequestCode::Manual && app.LoopRequest == RequestCode::Manual;
      if (pause && !brisk)
        brisk = host.UserJustActed() || (!idle && host.Elapsed() - start >= kBusyPauseSleep);
      if (brisk)
        host.YieldBriefly();
      else
        host.Yield();
      if (pause && app.WaitFlag != count) brisk = true;
    }
    return;
  }
  app.WaitFlag = 0;
  app.Radio_Timer.SetInterval(std::chrono::milliseconds{timeout});
  app.Radio_Timer.Start();
  for (int n = 0; n < kReceiveWaitYields; ++n) {
    if (port.InBufferCount() > 0 || app.WaitFlag != 0) break;
    if (pause && host.UserJustActed()) break;
    host.Yield();
  }
  app.Radio_Timer.Stop();
}

}  // namespace sv
