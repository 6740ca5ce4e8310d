#include "core/heard_signal.h"
#include "radio/dispatch.h"

namespace sv {

bool RadioDriver::CarrierDetect(CommPort& port) { return port.CDHolding(); }

// "Software" detection asks the radio; a radio without a report of its own keeps the level it
// had (for LOCAL, the one the user clicked on the meter), after a plain wait unless the carrier
// line already answered for it.
void RadioDispatch::ReadSignalByQuery(bool afterCarrier) {
  RadioDriver& driver = Driver();
  if (driver.HasSignalReport()) {
    Run(&RadioDriver::ReadSignal);
  } else if (!afterCarrier) {
    ReceiveWait();
  }
}

void RadioDispatch::ReadRadioSignal() {
  switch (app_.SelectedRadio().SignalDetect) {
    case SignalDetection::Hardware: app_.SignalLevel = Driver().CarrierDetect(port_) ? 9 : 0; break;
    case SignalDetection::Software: ReadSignalByQuery(false); break;
    case SignalDetection::Both:
      if (Driver().CarrierDetect(port_))
        ReadSignalByQuery(true);
      else
        app_.SignalLevel = 0;
      break;
    default: ReceiveWait(); break;  // "(none)"
  }
  app_.SignalLevel = HeardSignal(app_.SignalLevel, app_.SkipSignal != kFalse, app_.SignalThreshold);
}

}  // namespace sv
