#pragma once
// The "Signal" frame: the "off" button and twelve cells showing SignalLevel, with the threshold
// the user sets by clicking a cell.

#include <array>
#include <functional>

#include "core/app.h"
#include "platform/forms/forms.h"

namespace sv {

namespace meter_colors {
inline constexpr Rgb Idle{192, 255, 192};
inline constexpr Rgb Signal{255, 0, 0};
inline constexpr Rgb Threshold{0, 255, 0};
}  // namespace meter_colors

class SignalMeter {
 public:
  // `drawReading` hands each change of the meter to the spectrum display.
  SignalMeter(App& app, std::function<void()> drawReading);
  SignalMeter(const SignalMeter&) = delete;
  SignalMeter& operator=(const SignalMeter&) = delete;

  void RefreshMeter();

  Frame frame{"SignalFrame"};
  Button SigOffButton{"SigOffButton"};
  std::array<Label, 12> SigLab{};

 private:
  void CellClicked(int i);
  App& app_;
  std::function<void()> drawReading_;
};

}  // namespace sv
