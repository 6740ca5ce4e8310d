#pragma once
// Small rules the two settings dialogs share.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/text_box.h"

namespace sv {

// Shows a stored value in a box whose typing is limited to `typedLength` characters. A value
// the stored settings allow but the limit cannot hold (a hand-edited configuration) is shown in
// full rather than cut, so the dialog never displays a value other than the one it keeps.
inline void ShowStoredText(TextBox& box, std::string text, int typedLength) {
  box.SetMaxLength(std::max(typedLength, static_cast<int>(text.size())));
  box.SetText(std::move(text));
}

// The whole number a box holds, blanks around it allowed; none for anything else (empty, a sign,
// a point, letters) or for a number above `max`.
inline std::optional<int> WholeNumberUpTo(std::string_view text, int max) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

}  // namespace sv
