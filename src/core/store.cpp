#include "core/app.h"

namespace sv {

App::App(EventHost& h) : host(h), Second_Timer(h, "Second_Timer"), Radio_Timer(h, "Radio_Timer") {
  Radio_Timer.onTimer = [this] { RadioTick(); };
}

void App::ClearChannel(int channel) {
  MemoryChannel& ch = Channels.at(static_cast<std::size_t>(channel));
  const std::uint8_t signal = ch.Signal;
  const Flag written = ch.Written;
  ch = MemoryChannel{};
  ch.Signal = signal;
  ch.Written = written;
}

void App::ClearScanBank(int bank) {
  ScanBank& b = ScanBanks.at(static_cast<std::size_t>(bank));
  const Flag written = b.Written;
  b = ScanBank{};
  b.Written = written;
}

void App::ClearSearchBank(int bank) {
  SearchBank& b = SearchBanks.at(static_cast<std::size_t>(bank));
  const Flag written = b.Written;
  b = SearchBank{};
  b.Written = written;
}

void App::ClearAll() {
  for (int channel = 0; channel < kChannelCount; ++channel) ClearChannel(channel);
  for (int bank = 0; bank < kBankCount; ++bank) {
    ClearScanBank(bank);
    ClearSearchBank(bank);
  }
  Request = RequestCode::Manual;
}

void App::ResetTuningState() {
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
