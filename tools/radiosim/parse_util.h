#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sv::radiosim {

// Small helpers for the command-line syntax.
std::vector<std::string_view> Split(std::string_view text, char separator);
// A non-negative decimal number without sign or blanks, at most `max`.
std::optional<std::int64_t> ParseCount(std::string_view text, std::int64_t max);
// One byte in hexadecimal: "5", "05", "0x7F".
std::optional<std::uint8_t> ParseHexByte(std::string_view text);

}  // namespace sv::radiosim
