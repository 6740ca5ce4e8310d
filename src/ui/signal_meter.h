#pragma once
// The "Signal" frame: the "off" button and twelve cells showing SignalLevel, with the threshold
// the user sets by clicking a cell.

#include <array>

#include "core/app.h"
#include "core/spectrum_plot.h"
#include "platform/forms/forms.h"

namespace sv {

namespace meter_colors {
inline constexpr Rgb Idle{192, 255, 192};
inline constexpr Rgb Signal{255, 0, 0};
inline constexpr Rgb Threshold{0, 255, 0};
}  // namespace meter_colors

class SignalMeter {
 public:
  // Each change of the meter is handed on to the spectrum display.
  // Each change is drawn on `spectrum`; without one nowhere.
  explicit SignalMeter(App& app) : SignalMeter(app, NoWindows()) {}
  SignalMeter(App& app, SpectrumPlot& spectrum);
  SignalMeter(const SignalMeter&) = delete;
  SignalMeter& operator=(const SignalMeter&) = delete;

  void RefreshMeter();

  Frame frame{"SignalFrame"};
  Button SigOffButton{"SigOffButton"};
  // Skips the held channel for the rest of the run; offered while Scan holds a hit.
  Button LockOutBut{"LockOutBut"};
  std::array<Label, 12> SigLab{};

  // What the cells show, so a refresh that changes nothing draws nothing. The spectrum reads
  // MeterLastLevel to tell a signal that has just ended.
  std::int16_t MeterLastLevel = 0;
  std::int16_t MeterLastThreshold = 0;

 private:
  void CellClicked(int i);
  App& app_;
  SpectrumPlot& spectrum_;
};

}  // namespace sv
