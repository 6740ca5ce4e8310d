#include "ui/typed_item.h"

#include <cctype>

namespace sv {
namespace {

bool StartsWith(std::string_view text, std::string_view typed) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (typed.size() > text.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(typed[i])))
      return false;
  return true;
}

}  // namespace

int TypedItemIndex(const ComboBox& list, std::string_view typed, int from) {
  const int count = list.ListCount();
  if (typed.empty() || count == 0) return -1;
  if (from < 0 || from >= count) from = 0;
  for (int n = 0; n < count; ++n) {
    const int i = (from + n) % count;
    if (StartsWith(list.ItemText(i), typed)) return i;
  }
  return -1;
}

}  // namespace sv
