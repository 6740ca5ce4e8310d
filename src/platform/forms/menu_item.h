#pragma once
#include <memory>
#include <vector>

#include "platform/forms/control.h"

namespace sv {

// A menu or menu item; captions carry the '&' of their access key.
class MenuItem : public Control {
 public:
  explicit MenuItem(std::string name = {}, std::string caption = {})
      : Control(std::move(name)), caption_(std::move(caption)) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, caption); }
  bool IsSeparator() const { return caption_ == "-"; }
  // The key that runs the item from anywhere in its window, as Qt writes it ("Ctrl+O"); empty: none.
  const std::string& Shortcut() const { return shortcut_; }
  void SetShortcut(std::string keys) { Assign(shortcut_, keys); }

  MenuItem& Add(std::string name, std::string caption) {
    items_.push_back(std::make_unique<MenuItem>(std::move(name), std::move(caption)));
    Updated();
    return *items_.back();
  }
  const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
  MenuItem* Find(std::string_view name) {
    if (Name() == name) return this;
    for (auto& item : items_)
      if (MenuItem* found = item->Find(name)) return found;
    return nullptr;
  }

  void Click() {
    if (Enabled() && onClick) onClick();
  }
  std::function<void()> onClick;

 private:
  std::string caption_;
  std::string shortcut_;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

}  // namespace sv
