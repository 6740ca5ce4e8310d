#pragma once
#include <algorithm>

#include "platform/forms/control.h"

namespace sv {

// A bar that fills from 0 to its maximum; the program sets it, the user only looks at it.
class ProgressBar : public Control {
 public:
  using Control::Control;

  int Maximum() const { return maximum_; }
  int Value() const { return value_; }
  void SetMaximum(int maximum) {
    Assign(maximum_, std::max(1, maximum));
    Assign(value_, std::clamp(value_, 0, maximum_));
  }
  void SetValue(int value) { Assign(value_, std::clamp(value, 0, maximum_)); }

 private:
  int maximum_ = 100;
  int value_ = 0;
};

}  // namespace sv
