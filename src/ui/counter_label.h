#pragma once
// A label that also takes double-clicks: the memory panel's count, time, signal and time stamp
// are reset that way. The platform label knows only single clicks.

#include "platform/forms/label.h"

namespace sv {

class CounterLabel : public Label {
 public:
  using Label::Label;
  std::function<void()> onDblClick;
  void DblClick() {
    if (Enabled() && onDblClick) onDblClick();
  }
};

}  // namespace sv
