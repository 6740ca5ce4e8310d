#pragma once
#include <vector>

#include "platform/forms/control.h"

namespace sv {

// A drop-down list. Setting the list index runs the click handler when it changes; a user's
// choice of an entry always runs it.
class ComboBox : public Control {
 public:
  using Control::Control;

  struct Item {
    std::string text;
    long data = 0;
  };

  void Clear() {
    items_.clear();
    listIndex_ = -1;
    Updated();
  }
  void AddItem(std::string text, long data = 0) {
    items_.push_back({std::move(text), data});
    Updated();
  }
  const std::vector<Item>& Items() const { return items_; }
  int ListCount() const { return static_cast<int>(items_.size()); }
  std::string ItemText(int index) const { return InRange(index) ? items_[index].text : std::string{}; }
  long ItemData(int index) const { return InRange(index) ? items_[index].data : 0; }

  int ListIndex() const { return listIndex_; }
  void SetListIndex(int index) {
    if (!InRange(index)) index = -1;
    if (Assign(listIndex_, index) && onClick) onClick();
  }
  std::string Text() const { return ItemText(listIndex_); }

  // User actions.
  void Choose(int index) {
    if (!Enabled() || !InRange(index)) return;
    Assign(listIndex_, index);
    if (onClick) onClick();
  }
  void DropDown() {
    if (onDropDown) onDropDown();
  }
  void CloseUp() {
    if (onCloseUp) onCloseUp();
  }

  std::function<void()> onClick;
  std::function<void()> onDropDown;
  std::function<void()> onCloseUp;

 private:
  bool InRange(int index) const { return index >= 0 && index < ListCount(); }
  std::vector<Item> items_;
  int listIndex_ = -1;
};

}  // namespace sv
