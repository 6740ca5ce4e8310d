#include "core/app.h"

namespace sv {

App::App(EventHost& h) : host(h), Second_Timer(h, "Second_Timer"), Radio_Timer(h, "Radio_Timer") {
  Radio_Timer.onTimer = [this] { RadioTick(); };
  // Whatever is posted, the listener moves on: a signal being held is dropped.
  Queue.onPost = [this] {
    if (SignalLevel != 0) SignalOff();
  };
}

void App::ResetTuningState() {
  Queue.Clear();
  Cur = Saved = Tuning{};
  SavedBank = 0;
  StepValue = kFirstStep;
}

std::int32_t App::WrapFreq(std::int64_t freq) const {
  if (freq > FreqWrapHigh) freq = FreqWrapLow;
  if (freq < FreqWrapLow) freq = FreqWrapHigh;
  return static_cast<std::int32_t>(freq);
}

void App::SignalOff() {
  if (SignalThreshold != 0) {
    SignalThreshold = 0;
    views_.meter->RefreshMeter();
    return;
  }
  SkipSignal = ToFlag(SignalLevel != 0 && SelectedProtocol() != Protocol::Local);
  SignalLevel = 0;
}

}  // namespace sv
