#include <fmt/format.h>

#include "radio/dispatch.h"

namespace sv {

// A device that went away (an unplugged USB adapter) is let go and tried again every few
// seconds, so a radio plugged back in is picked up with no one at the keyboard. The driver's own
// "not responding" / "responding again" pair still frames the outage: the flag that keeps it to
// one pair survives the reopening.
void RadioDispatch::PortLost() {
  app_.LogMessage(fmt::format("Com port {} lost", port_.GetCommPort()));
  port_.SetPortOpen(false);
  link_.RxBuffer.clear();
  startPending_ = false;
  reopenTimer_.Start();
}

void RadioDispatch::TryReopen() {
  // Opening never blocks (the device is opened non-blocking); a device still missing just fails.
  if (port_.PortOpen() || !ConfigureAndOpen()) return;
  reopenTimer_.Stop();
  app_.LogMessage(fmt::format("Com port {} open again", port_.GetCommPort()));
  link_.RxBuffer.clear();
  // The radio may have been swapped or power-cycled: its memory bank is no longer known.
  link_.Aor3000Bank = -1;
  startPending_ = true;
}

void RadioDispatch::StopReopening() {
  reopenTimer_.Stop();
  startPending_ = false;
}

}  // namespace sv
