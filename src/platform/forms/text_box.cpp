#include "platform/forms/text_box.h"

#include <algorithm>

namespace sv {

void TextBox::SetText(std::string text) {
  if (maxLength_ > 0 && static_cast<int>(text.size()) > maxLength_) text.resize(maxLength_);
  selStart_ = static_cast<int>(text.size());
  selLength_ = 0;
  if (text == text_) {
    Updated();
    return;
  }
  text_ = std::move(text);
  Updated();
  if (onChange) onChange();
}

void TextBox::SetSelection(int start, int length) {
  const int size = static_cast<int>(text_.size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  if (start == selStart_ && length == selLength_) return;
  selStart_ = start;
  selLength_ = length;
  Updated();
}

void TextBox::TypeKey(char key) {
  if (!Enabled()) return;
  if (onKeyPress) onKeyPress(key);
  if (key == 0) return;
  std::string text = text_;
  int caret = selStart_;
  if (key == kBackspace) {
    if (selLength_ > 0) {
      text.erase(selStart_, selLength_);
    } else if (caret > 0) {
      text.erase(caret - 1, 1);
      --caret;
    }
  } else if (static_cast<unsigned char>(key) >= 32) {
    text.erase(selStart_, selLength_);
    if (maxLength_ > 0 && static_cast<int>(text.size()) >= maxLength_) return;
    text.insert(text.begin() + caret, key);
    ++caret;
  } else {
    return;  // other control keys (Enter, Tab) edit nothing
  }
  const bool changed = text != text_;
  text_ = std::move(text);
  selStart_ = caret;
  selLength_ = 0;
  Updated();
  if (changed && onChange) onChange();
}

void TextBox::UserEdit(std::string text) {
  if (!Enabled()) return;
  if (maxLength_ > 0 && static_cast<int>(text.size()) > maxLength_) text.resize(maxLength_);
  selStart_ = static_cast<int>(text.size());
  selLength_ = 0;
  if (text == text_) return;
  text_ = std::move(text);
  Updated();
  if (onChange) onChange();
}

}  // namespace sv
