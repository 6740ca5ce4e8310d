#include "radio/dispatch.h"

#include <algorithm>

#include <fmt/format.h>

#include "radio/receive_wait.h"

namespace sv {

RadioDispatch::RadioDispatch(App& app, CommPort& port)
    : app_(app),
      port_(port),
      drivers_(MakeDrivers(MakeContext(),
                           [&app](int channel) -> const MemoryChannel& {
                             return app.Store.Channels[static_cast<std::size_t>(channel)];
                           })),
      reopenTimer_(app.host, "Reopen_Timer") {
  reopenTimer_.onTimer = [this] { TryReopen(); };
  reopenTimer_.SetInterval(kPortReopenInterval);
}

DriverContext RadioDispatch::MakeContext() {
  return DriverContext(
      port_, line_, app_.host, [this]() -> const RadioProfile& { return app_.SelectedRadio(); },
      [this](const std::string& text) { app_.LogMessage(text); },
      [this](WaitFor what) { return sv::ReceiveWait(app_, port_, what); });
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

void RadioDispatch::SelectRadioVfo() {
  const TuneRequest request = Held();
  Run([&](RadioDriver& driver) { return driver.SelectVfo(request); }, false);
}

bool RadioDispatch::Recall() {
  const int channel = app_.Cur.Channel;
  const bool answered = Run([channel](RadioDriver& driver) { return driver.Recall(channel); }, false);
  app_.TunedAt = app_.host.Elapsed();
  lastTuned_.reset();
  return answered;
}

bool RadioDispatch::Tune() {
  if (app_.Cur.Freq <= 0 || app_.Cur.Mode == 0) {
    lastAnswered_ = true;
    return true;  // nothing to tune to
  }
  const TuneRequest request = Held();
  const bool answered = Run([&](RadioDriver& driver) { return driver.Tune(request); }, false);
  // Sound from before the radio took the tune belongs to whatever it was on before; a scan of
  // one channel tunes the same frequency at every step, and the sound before is still its own.
  const TunedTo to{app_.Cur.Freq, app_.Cur.Mode};
  if (lastTuned_ != to) app_.TunedAt = app_.host.Elapsed();
  if (answered)
    lastTuned_ = to;
  else
    lastTuned_.reset();
  return answered;
}

bool RadioDispatch::Store() {
  const int channel = app_.Cur.Channel;
  // The channel's flag and text go with the tuning to store, which is the current one.
  MemoryChannel contents =
      app_.Store.Channels[static_cast<std::size_t>(std::clamp<int>(channel, 0, kChannelCount - 1))];
  contents.Freq = app_.Cur.Freq;
  contents.Mode = app_.Cur.Mode;
  contents.Att = app_.Cur.Att;
  return Run([&](RadioDriver& driver) { return driver.Store(channel, contents); }, false);
}

void RadioDispatch::ReadRadioState() {
  const TuneRequest held = Held();
  Run([&](RadioDriver& driver) { return driver.ReadState(held); }, Reading{}).ApplyTo(app_.Cur);
  if (!CheckRange()) {
    app_.Cur.Freq = 0;
    app_.Cur.Mode = 0;
    app_.Cur.Att = kFalse;
  }
}

bool RadioDispatch::ReadChannel() {
  const TuneRequest held = Held();
  const int channel = app_.Cur.Channel;
  const Reading reading = Run([&](RadioDriver& driver) { return driver.ReadChannel(channel, held); }, Reading{});
  reading.ApplyTo(app_.Cur);
  const bool answered = reading.answered;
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
