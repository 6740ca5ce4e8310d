#pragma once
#include <vector>

#include "platform/forms/control.h"

namespace sv {

class OptionGroup;

// An option button belongs to a group: selecting it clears the others. Selecting it from the
// program runs its click handler only when the selection changes; a user click always runs it.
class OptionButton : public Control {
 public:
  explicit OptionButton(std::string name = {}) : Control(std::move(name)) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, caption); }
  bool Value() const { return value_; }

  // Program selection.
  void Select();
  // User click.
  void Click();

  std::function<void()> onClick;

 private:
  friend class OptionGroup;
  bool SetSelected(bool value) { return Assign(value_, value); }

  std::string caption_;
  bool value_ = false;
  OptionGroup* group_ = nullptr;  // not owned; the group outlives its buttons' use
};

class OptionGroup {
 public:
  void Add(OptionButton& button) {
    button.group_ = this;
    buttons_.push_back(&button);
  }
  // Clears every other button; true when `chosen` was not selected before.
  bool Choose(OptionButton& chosen) {
    for (OptionButton* b : buttons_)
      if (b != &chosen) b->SetSelected(false);
    return chosen.SetSelected(true);
  }

 private:
  std::vector<OptionButton*> buttons_;  // not owned
};

inline void OptionButton::Select() {
  const bool changed = group_ ? group_->Choose(*this) : SetSelected(true);
  if (changed && onClick) onClick();
}

inline void OptionButton::Click() {
  if (!Enabled()) return;
  if (group_)
    group_->Choose(*this);
  else
    SetSelected(true);
  if (onClick) onClick();
}

}  // namespace sv
