#include "radio/dispatch.h"

namespace sv {

void RadioDispatch::ReadSignalByQuery(bool fromHardwareDetect) {
  switch (SelectedProtocol()) {
    case Protocol::Local:
    case Protocol::Icom:
      // Neither reports a signal of its own: the level stays as it was (for LOCAL, the one the
      // user clicked on the meter).
      if (!fromHardwareDetect) ReceiveWait();
      break;
    case Protocol::Opto: civ_.CivCommand(21); break;
    default: break;  // KENWOOD, AOR3000, AOR8000: their queries come with their drivers
  }
}

void RadioDispatch::ReadRadioSignal() {
  switch (app_.SelectedRadio().SignalDetect) {
    case SignalDetection::Hardware: app_.SignalLevel = port_.CDHolding() ? 9 : 0; break;
    case SignalDetection::Software: ReadSignalByQuery(false); break;
    case SignalDetection::Both:
      if (port_.CDHolding())
        ReadSignalByQuery(true);
      else
        app_.SignalLevel = 0;
      break;
    default: ReceiveWait(); break;  // "(none)"
  }
  if (app_.SkipSignal != kFalse) app_.SignalLevel = 0;
  if (app_.SignalThreshold >= app_.SignalLevel) app_.SignalLevel = 0;
  if (app_.SignalLevel > 11) app_.SignalLevel = 11;
}

}  // namespace sv
