#pragma once
#include "platform/forms/control.h"

namespace sv {

// Value 0 clear, 1 ticked. Setting the value runs the click handler when it changes; a user
// click toggles it and so always runs the handler.
class CheckBox : public Control {
 public:
  using Control::Control;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, caption); }

  int Value() const { return value_; }
  void SetValue(int value) {
    if (Assign(value_, value) && onClick) onClick();
  }
  void Click() {
    if (Enabled()) SetValue(value_ == 0 ? 1 : 0);
  }

  std::function<void()> onClick;

 private:
  std::string caption_;
  int value_ = 0;
};

}  // namespace sv
