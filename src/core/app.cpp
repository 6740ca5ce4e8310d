#include "core/app.h"

namespace sv {

App::App(EventHost& h) : host(h), Second_Timer(h, "Second_Timer"), Radio_Timer(h, "Radio_Timer") {
  Radio_Timer.onTimer = [this] { RadioTick(); };
}

void App::ResetTuningState() {
  Request = RequestCode::Manual;
  BaseMode = RequestCode::Manual;
  Saved.Freq = 0;
  Saved.Mode = 0;
  Saved.Att = kFalse;
  Saved.Channel = 0;
  SavedBank = 0;
  Pending.Freq = 0;
  Pending.Mode = 0;
  Pending.Att = kFalse;
  Pending.Channel = 0;
  AfterFileRequest = RequestCode::Manual;
  Cur.Freq = 0;
  Cur.Mode = 0;
  Cur.Att = kFalse;
  StepValue = 1;
  Cur.Channel = 0;
}

std::int32_t App::WrapFreq(std::int64_t freq) const {
  if (freq > FreqWrapHigh) freq = FreqWrapLow;
  if (freq < FreqWrapLow) freq = FreqWrapHigh;
  return static_cast<std::int32_t>(freq);
}

void App::SignalOff() {
  if (SignalThreshold != 0) {
    SignalThreshold = 0;
    display().RefreshMeter();
    return;
  }
  SkipSignal = ToFlag(SignalLevel != 0 && SelectedProtocol() != Protocol::Local);
  SignalLevel = 0;
}

}  // namespace sv
