#include "ui/signal_meter.h"

#include "ui/lockout.h"

namespace sv {

SignalMeter::SignalMeter(App& app, SpectrumPlot& spectrum) : app_(app), spectrum_(spectrum) {
  frame.SetCaption("Signal");
  SigOffButton.SetCaption("off");
  SigOffButton.SetBackColor({255, 255, 0});
  SigOffButton.onClick = [this] { app_.SignalOff(); };
  LockOutBut.SetCaption("Lock out");
  LockOutBut.SetEnabled(false);
  LockOutBut.onClick = [this] {
    if (app_.Queue.Request == RequestCode::Scan && app_.SignalLevel != 0) LockOutChannel(app_, app_.Cur.Channel);
  };
  const std::array<const char*, 12> captions = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "+1", "+2", "+3"};
  for (int i = 0; i < 12; ++i) {
    Label& cell = SigLab[static_cast<std::size_t>(i)];
    cell.SetCaption(captions[static_cast<std::size_t>(i)]);
    cell.SetBackColor(meter_colors::Idle);
    cell.onClick = [this, i] { CellClicked(i); };
  }
}

void SignalMeter::RefreshMeter() {
  LockOutBut.SetEnabled(app_.Queue.Request == RequestCode::Scan && app_.SignalLevel != 0 && app_.PriorityActive == kFalse);
  // Called at every pass of the signal handling: nothing to do unless something changed.
  if (app_.SignalLevel == MeterLastLevel && app_.SignalThreshold == MeterLastThreshold) return;
  for (int i = 11; i >= 0; --i) {
    Rgb color = meter_colors::Idle;
    if (i < app_.SignalThreshold)
      color = meter_colors::Threshold;
    else if (i < app_.SignalLevel)
      color = meter_colors::Signal;
    SigLab[static_cast<std::size_t>(i)].SetBackColor(color);
  }
  // The spectrum reads SignalLevel and, for a signal that has just ended, MeterLastLevel.
  spectrum_.DrawSpectrumReading();
  MeterLastLevel = app_.SignalLevel;
  MeterLastThreshold = app_.SignalThreshold;
}

void SignalMeter::CellClicked(int i) {
  if (app_.SelectedProtocol() != Protocol::Local) {
    if (app_.SignalLevel < i) app_.SignalLevel = 0;
    app_.SignalThreshold = static_cast<std::int16_t>(i + 1);
    RefreshMeter();
  } else {
    // No radio: the click is a reading made by hand.
    app_.SignalLevel = static_cast<std::uint8_t>(i + 1);
  }
}

}  // namespace sv
