#include "radio/receive_wait.h"

#include <chrono>

namespace sv {

void ReceiveWait(App& app, CommPort& port) {
  const std::int32_t timeout = app.SelectedRadio().Timeout;
  if (timeout <= 0) {
    // Counted with WaitFlag itself, as the loop and the mode buttons expect to find it raised
    // (101) afterwards; the port is not looked at.
    for (app.WaitFlag = 1; app.WaitFlag <= kUntimedWaitYields; ++app.WaitFlag) app.host.Yield();
    return;
  }
  app.WaitFlag = 0;
  app.Radio_Timer.SetInterval(std::chrono::milliseconds{timeout});
  app.Radio_Timer.Start();
  for (int n = 0; n < kReceiveWaitYields; ++n) {
    if (port.InBufferCount() > 0 || app.WaitFlag != 0) break;
    app.host.Yield();
  }
  app.Radio_Timer.Stop();
}

}  // namespace sv
