#pragma once
// Picking a list's item by typing its first characters, as the window system's lists do. Items
// that a file or the configuration keeps with leading blanks (" 9600" of the baud list) are
// matched as they read, without the blanks, so typing 9 picks 9600.

#include <string_view>

#include "platform/forms/combo_box.h"

namespace sv {

// The first item whose text, leading blanks aside, starts with `typed` (ASCII letters in any
// case), searching from `from` on and round to the start; -1 when none does.
int TypedItemIndex(const ComboBox& list, std::string_view typed, int from = 0);

}  // namespace sv
