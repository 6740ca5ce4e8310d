#pragma once
#include <algorithm>

#include "platform/forms/control.h"

namespace sv {

// Setting the value runs the change handler when it changes; the user's steps run it too, and
// dragging the thumb runs the scroll handler (then change when released).
class ScrollBar : public Control {
 public:
  using Control::Control;

  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    Updated();
  }
  int SmallChange() const { return smallChange_; }
  int LargeChange() const { return largeChange_; }
  void SetChanges(int smallChange, int largeChange) {
    smallChange_ = smallChange;
    largeChange_ = largeChange;
    Updated();
  }

  int Value() const { return value_; }
  void SetValue(int value) {
    if (Assign(value_, Clamp(value)) && onChange) onChange();
  }

  // User input.
  void Step(int delta) {
    if (Enabled()) SetValue(value_ + delta);
  }
  void Drag(int value) {
    if (!Enabled()) return;
    if (Assign(value_, Clamp(value)) && onScroll) onScroll();
  }

  std::function<void()> onChange;
  std::function<void()> onScroll;

 private:
  int Clamp(int v) const { return min_ <= max_ ? std::clamp(v, min_, max_) : std::clamp(v, max_, min_); }
  int min_ = 0, max_ = 32767, value_ = 0;
  int smallChange_ = 1, largeChange_ = 1;
};

}  // namespace sv
