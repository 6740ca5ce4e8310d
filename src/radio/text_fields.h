#pragma once
// Reading the numbers and letters of the text protocols' answers.

#include <cstdint>
#include <string>
#include <string_view>

namespace sv {

// The decimal number at the start of `text`, up to its first character that is not a digit; 0
// when there is none. Numbers beyond the range of std::int64_t stop growing at its end.
std::int64_t LeadingDigits(std::string_view text);

// The characters `first` to `last` (counted from 1), as far as the text reaches.
std::string_view Chars(std::string_view text, std::size_t first, std::size_t last);

// Blanks trimmed from both ends.
std::string_view TrimAnswerBlanks(std::string_view text);

// Blanks, carriage returns and line feeds trimmed from both ends.
std::string_view TrimAnswerSpace(std::string_view text);

}  // namespace sv
