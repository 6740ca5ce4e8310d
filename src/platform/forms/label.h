#pragma once
#include "platform/forms/control.h"

namespace sv {

class Label : public Control {
 public:
  using Control::Control;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, caption); }

  std::function<void()> onClick;
  void Click() {
    if (Enabled() && onClick) onClick();
  }

 private:
  std::string caption_;
};

// A push button: the view sends clicks; the program can change caption, colour and enabled state.
class Button : public Control {
 public:
  using Control::Control;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, caption); }

  std::function<void()> onClick;
  void Click() {
    if (Enabled() && onClick) onClick();
  }

 private:
  std::string caption_;
};

// A frame only groups and captions other controls.
class Frame : public Control {
 public:
  using Control::Control;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, caption); }

 private:
  std::string caption_;
};

}  // namespace sv
