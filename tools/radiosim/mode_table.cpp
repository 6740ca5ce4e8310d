#include "radiosim/mode_table.h"

#include <fmt/format.h>

namespace sv::radiosim {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::optional<Mode> FindMode(std::span<const ModeName> table, std::string_view name) {
  for (const auto& entry : table) {
    if (SameName(entry.name, name)) return entry.mode;
  }
  return std::nullopt;
}

std::string NameOfMode(std::span<const ModeName> table, const Mode& mode) {
  for (const auto& entry : table) {
    if (entry.mode == mode) return std::string(entry.name);
  }
  // Codes only: the filter does not name a different mode where the table lacks the pair.
  for (const auto& entry : table) {
    if (entry.mode.code == mode.code) return std::string(entry.name);
  }
  return fmt::format("?{:02X}", mode.code);
}

std::string ListNames(std::span<const ModeName> table) {
  std::string names;
  for (const auto& entry : table) {
    if (!names.empty()) names += ' ';
    names += entry.name;
  }
  return names;
}

}  // namespace sv::radiosim
