#include "radio/dispatch.h"

#include <fmt/format.h>

#include "radio/receive_wait.h"

namespace sv {

RadioDispatch::RadioDispatch(App& app, CommPort& port)
    : app_(app),
      port_(port),
      drivers_(MakeDrivers(MakeContext())),
      reopenTimer_(app.host, "Reopen_Timer") {
  reopenTimer_.onTimer = [this] { TryReopen(); };
  reopenTimer_.SetInterval(kPortReopenInterval);
}

RadioDriver& RadioDispatch::DriverOf(Protocol protocol) {
  return *drivers_[ProtocolIndex(static_cast<int>(protocol)).value_or(0)];
}

bool RadioDispatch::Offered(Offer offer, bool (RadioDriver::*byModel)() const) {
  switch (offer) {
    case Offer::No: return false;
    case Offer::Yes: return true;
    case Offer::ByModel: break;
  }
  return (Driver().*byModel)();
}

bool RadioDispatch::Reachable() {
  switch (Row().port) {
    case PortUse::None: return true;
    case PortUse::Own: return Driver().OwnPortOpen();
    case PortUse::Program: break;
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
  if (Row().port == PortUse::Program ? port_.DeviceLost() : Driver().OwnPortGone()) PortLost();
  lastAnswered_ = answered;
  return answered;
}

void RadioDispatch::SelectRadioVfo() { Run(&RadioDriver::SelectVfo); }

bool RadioDispatch::Recall() {
  const bool answered = Run(&RadioDriver::Recall);
  app_.TunedAt = app_.host.Elapsed();
  return answered;
}

bool RadioDispatch::Tune() {
  if (app_.Cur.Freq <= 0 || app_.Cur.Mode == 0) {
    lastAnswered_ = true;
    return true;  // nothing to tune to
  }
  const bool answered = Run(&RadioDriver::Tune);
  // Sound from before the radio took the tune belongs to whatever it was on before.
  app_.TunedAt = app_.host.Elapsed();
  return answered;
}

bool RadioDispatch::Store() { return Run(&RadioDriver::Store); }

void RadioDispatch::ReadRadioState() {
  Run(&RadioDriver::ReadState);
  if (!CheckRange()) {
    app_.Cur.Freq = 0;
    app_.Cur.Mode = 0;
    app_.Cur.Att = kFalse;
  }
}

bool RadioDispatch::ReadChannel() {
  const bool answered = Run(&RadioDriver::ReadChannel);
  if (!CheckRange()) app_.Cur.Freq = 0;
  return answered;
}

bool RadioDispatch::CheckRange() {
  const RadioProfile& radio = app_.SelectedRadio();
  // A limit of 0 is one the profile leaves out: no limit on that side, or a profile without
  // MAXFREQ would refuse every reading.
  const bool belowMax = radio.MaxFreq == 0 || app_.Cur.Freq <= radio.MaxFreq;
  const bool aboveMin = radio.MinFreq == 0 || app_.Cur.Freq >= radio.MinFreq;
  if (app_.Cur.Freq == 0) return true;
  if (belowMax && aboveMin) {
    outOfRangeLogged_ = false;
    return true;
  }
  // A radio parked outside the range is read several times a second: one line says it.
  if (!outOfRangeLogged_) app_.LogMessage(fmt::format("Rcvd Frequency out of Radio Range ({})", app_.Cur.Freq));
  outOfRangeLogged_ = true;
  return false;
}

void RadioDispatch::ReceiveWait() { sv::ReceiveWait(app_, port_, WaitFor::Nothing); }

}  // namespace sv
