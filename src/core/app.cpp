#include "core/app.h"

namespace sv {

App::App(EventHost& h) : host(h), Second_Timer(h, "Second_Timer"), Radio_Timer(h, "Radio_Timer") {
  Radio_Timer.onTimer = [this] { RadioTick(); };
}

void App::ResetTuningState() {
  Request = RequestCode::Manual;
  BaseMode = RequestCode::Manual;
  SavedFreq = 0;
  SavedMode = 0;
  SavedAtt = kFalse;
  SavedChannel = 0;
  SavedBank = 0;
  PendingFreq = 0;
  PendingMode = 0;
  PendingAtt = kFalse;
  PendingChannel = 0;
  AfterFileRequest = RequestCode::Manual;
  CurFreq = 0;
  CurMode = 0;
  CurAtt = kFalse;
  StepValue = 1;
  CurChannel = 0;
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
