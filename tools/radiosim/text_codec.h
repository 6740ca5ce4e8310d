#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "radiosim/radio_state.h"

namespace sv::radiosim {

// Small pieces the text protocols share.
bool IsLetter(char c);
bool IsDigit(char c);
std::string UpperCase(std::string_view text);
// Decimal digits only (at least one), no sign; nothing on anything else or above 18 digits.
std::optional<std::int64_t> ParseDigits(std::string_view text);
// `freq` in hertz as `width` digits with leading zeros ("00145678900" for 145.6789 MHz, width 11).
std::string HertzDigits(Freq freq, int width);
// 1..maxDigits decimal digits of hertz -> 10 Hz units, the nearest (a half to the even neighbour).
std::optional<Freq> FreqOfHertzDigits(std::string_view digits, std::size_t maxDigits);
// Blanks off both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace sv::radiosim
