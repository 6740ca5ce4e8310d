#include "radio/dispatch.h"

#include <fmt/format.h>

#include "radio/receive_wait.h"

namespace sv {

RadioDispatch::RadioDispatch(App& app, CommPort& port)
    : app_(app),
      port_(port),
      local_(app),
      icom_(MakeContext(), CivDriver::Variant::Icom),
      opto_(MakeContext(), CivDriver::Variant::Opto),
      kenwood_(MakeContext()),
      aor3000_(MakeContext()),
      aor8000_(MakeContext()),
      hamlib_(MakeContext()),
      reopenTimer_(app.host, "Reopen_Timer") {
  reopenTimer_.onTimer = [this] { TryReopen(); };
  reopenTimer_.SetInterval(kPortReopenInterval);
}

RadioDriver& RadioDispatch::Driver() {
  switch (app_.SelectedProtocol()) {
    case Protocol::Icom: return icom_;
    case Protocol::Kenwood: return kenwood_;
    case Protocol::Aor3000: return aor3000_;
    case Protocol::Aor8000: return aor8000_;
    case Protocol::Opto: return opto_;
    case Protocol::Hamlib: return hamlib_;
    case Protocol::Local: break;
  }
  return local_;
}

bool RadioDispatch::Reachable() {
  switch (app_.SelectedProtocol()) {
    case Protocol::Local: return true;
    case Protocol::Hamlib: return hamlib_.IsOpen();  // Hamlib keeps the port itself
    default: break;
  }
  if (startPending_ && port_.PortOpen()) {
    startPending_ = false;
    Driver().Start();
  }
  return port_.PortOpen();
}

// A device that went away is first met by a driver's command, so the driver reports the outage
// in its own words before the port is let go.
bool RadioDispatch::Run(bool (RadioDriver::*operation)()) {
  lastAnswered_ = false;
  if (!Reachable()) return false;
  const bool answered = (Driver().*operation)();
  if (UsesProgramPort() ? port_.DeviceLost() : hamlib_.PortGone()) PortLost();
  lastAnswered_ = answered;
  return answered;
}

void RadioDispatch::SelectRadioVfo() { Run(&RadioDriver::SelectVfo); }

bool RadioDispatch::Recall() { return Run(&RadioDriver::Recall); }

bool RadioDispatch::Tune() {
  if (app_.CurFreq <= 0 || app_.CurMode == 0) {
    lastAnswered_ = true;
    return true;  // nothing to tune to
  }
  return Run(&RadioDriver::Tune);
}

bool RadioDispatch::Store() { return Run(&RadioDriver::Store); }

void RadioDispatch::ReadRadioState() {
  Run(&RadioDriver::ReadState);
  if (!CheckRange()) {
    app_.CurFreq = 0;
    app_.CurMode = 0;
    app_.CurAtt = kFalse;
  }
}

bool RadioDispatch::ReadChannel() {
  const bool answered = Run(&RadioDriver::ReadChannel);
  if (!CheckRange()) app_.CurFreq = 0;
  return answered;
}

bool RadioDispatch::CheckRange() {
  const RadioProfile& radio = app_.SelectedRadio();
  // A limit of 0 is one the profile leaves out: no limit on that side, or a profile without
  // MAXFREQ would refuse every reading.
  const bool belowMax = radio.MaxFreq == 0 || app_.CurFreq <= radio.MaxFreq;
  const bool aboveMin = radio.MinFreq == 0 || app_.CurFreq >= radio.MinFreq;
  if (app_.CurFreq == 0) return true;
  if (belowMax && aboveMin) {
    outOfRangeLogged_ = false;
    return true;
  }
  // A radio parked outside the range is read several times a second: one line says it.
  if (!outOfRangeLogged_) app_.LogMessage(fmt::format("Rcvd Frequency out of Radio Range ({})", app_.CurFreq));
  outOfRangeLogged_ = true;
  return false;
}

void RadioDispatch::ReceiveWait() { sv::ReceiveWait(app_, port_, WaitFor::Nothing); }

}  // namespace sv
