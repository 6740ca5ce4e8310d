#pragma once
#include "platform/forms/control.h"

namespace sv {

// A one-line text box. Setting the text from the program runs the change handler when the text
// changes. A typed key goes to the key handler first, which may discard it (by setting it to 0),
// and only then edits the text at the caret.
class TextBox : public Control {
 public:
  using Control::Control;

  static constexpr char kBackspace = 8;
  static constexpr char kEnter = 13;

  const std::string& Text() const { return text_; }
  void SetText(std::string text);

  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength) { Assign(maxLength_, maxLength); }

  // Caret and selection, in characters.
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelection(int start, int length);

  std::function<void()> onChange;
  std::function<void(char& key)> onKeyPress;  // set key to 0 to discard it
  // The arrow and page keys, which type nothing; the view passes them on only when this is set.
  enum class NavKey { Up, Down, PageUp, PageDown };
  std::function<void(NavKey key)> onNavKey;
  void PressNavKey(NavKey key) {
    if (onNavKey) onNavKey(key);
  }
  std::function<void()> onDblClick;

  // User input, from the view or from a test.
  void TypeKey(char key);
  void TypeText(const std::string& keys) {
    for (char key : keys) TypeKey(key);
  }
  // The user replaced the whole text (pasting, or the view's own editing).
  void UserEdit(std::string text);
  void DblClick() {
    if (Enabled() && onDblClick) onDblClick();
  }

 private:
  std::string text_;
  int maxLength_ = 0;  // 0: no limit
  int selStart_ = 0;
  int selLength_ = 0;
};

}  // namespace sv
