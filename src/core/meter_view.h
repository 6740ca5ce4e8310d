#pragma once
// The signal meter.

namespace sv {

class MeterView {
 public:
  virtual ~MeterView() = default;

  // Redraws the cells when the level or the threshold changed.
  virtual void RefreshMeter() = 0;
};

}  // namespace sv
