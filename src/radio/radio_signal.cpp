#include "core/heard_signal.h"
#include "radio/dispatch.h"

namespace sv {

bool RadioDriver::CarrierDetect(CommPort& port) { return port.CDHolding(); }

// A signal read that asks the radio nothing has nothing to wait for: on a real radio's line it
// takes no time, so a scan without a signal report (or without detection) steps at the speed of
// its tuning exchanges instead of a time-out a channel. The test radio has no line; its plain
// pause is what paces a scan there.
void RadioDispatch::ListenWithoutQuery() {
  if (Row().port == PortUse::None) ReceiveWait();
}

// "Software" detection asks the radio; a radio without a report of its own keeps the level it
// had (for LOCAL, the one the user clicked on the meter), after the pause above unless the
// carrier line already answered for it.
void RadioDispatch::ReadSignalByQuery(bool afterCarrier) {
  if (Offered(Row().signalReport, &RadioDriver::HasSignalReport)) {
    const std::optional<std::uint8_t> level =
        Run([](RadioDriver& driver) { return driver.ReadSignal(); }, std::optional<std::uint8_t>{});
    if (level) app_.SignalLevel = *level;
  } else if (!afterCarrier) {
    ListenWithoutQuery();
  }
}

// The test radio has no line to hold.
bool RadioDispatch::CarrierHeld() { return Row().carrierDetect != Offer::No && Driver().CarrierDetect(port_); }

void RadioDispatch::ReadRadioSignal() {
  switch (app_.SelectedRadio().SignalDetect) {
    case SignalDetection::Hardware: app_.SignalLevel = CarrierHeld() ? 9 : 0; break;
    case SignalDetection::Software: ReadSignalByQuery(false); break;
    case SignalDetection::Both:
      if (CarrierHeld())
        ReadSignalByQuery(true);
      else
        app_.SignalLevel = 0;
      break;
    default: ListenWithoutQuery(); break;  // "(none)"
  }
  app_.SignalLevel = HeardSignal(app_.SignalLevel, app_.SkipSignal != kFalse, app_.SignalThreshold);
}

}  // namespace sv
