#include <fmt/format.h>

#include "radio/dispatch.h"

namespace sv {

// A device that went away (an unplugged USB adapter) is let go and tried again every few
// seconds, so a radio plugged back in is picked up with no one at the keyboard. The driver's own
// "not responding" / "responding again" pair still frames the outage: the flag that keeps it to
// one pair survives the reopening.
void RadioDispatch::PortLost() {
  if (Row().port == PortUse::Own) {
    // A driver that keeps its own device lets it go, and opens it afresh on the same rhythm.
    app_.LogMessage(fmt::format("Com port {} lost", app_.SelectedRadio().ComPort));
    Driver().CloseOwnPort();
    reopenTimer_.Start();
    return;
  }
  app_.LogMessage(fmt::format("Com port {} lost", port_.GetCommPort()));
  port_.SetPortOpen(false);
  line_.RxBuffer.clear();
  startPending_ = false;
  reopenTimer_.Start();
}

void RadioDispatch::TryReopen() {
  if (Row().port == PortUse::Own) {
    // The opening may go on while events are delivered (Hamlib's runs on the driver's thread);
    // the timer rests meanwhile so that it cannot start a second opening from inside the first.
    if (Driver().OwnPortOpen()) return;
    reopenTimer_.Stop();
    if (Driver().OpenOwnPort(RadioDriver::Opening::Again, app_.IniPath)) {
      reopenTimer_.Start();
      return;
    }
    app_.LogMessage(fmt::format("Com port {} open again", app_.SelectedRadio().ComPort));
    return;
  }
  // Opening never blocks (the device is opened non-blocking); a device still missing just fails.
  if (port_.PortOpen() || !ConfigureAndOpen()) return;
  reopenTimer_.Stop();
  app_.LogMessage(fmt::format("Com port {} open again", port_.GetCommPort()));
  line_.RxBuffer.clear();
  // The radio may have been swapped or power-cycled: its memory bank is no longer known.
  line_.Aor3000Bank = -1;
  startPending_ = true;
}

void RadioDispatch::StopReopening() {
  reopenTimer_.Stop();
  startPending_ = false;
}

}  // namespace sv
