#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "radiosim/radio_state.h"

namespace sv::radiosim {

// One entry of a protocol's table of mode names. The first entry for a code is the name written back
// (memory file); later entries with the same code are accepted aliases.
struct ModeName {
  std::string_view name;
  Mode mode;
};

bool SameName(std::string_view a, std::string_view b);
std::optional<Mode> FindMode(std::span<const ModeName> table, std::string_view name);
// The first name of `mode` in the table; "?" and the code when the table has none.
std::string NameOfMode(std::span<const ModeName> table, const Mode& mode);
// "LSB USB AM ..." in table order.
std::string ListNames(std::span<const ModeName> table);

}  // namespace sv::radiosim
