#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sv {

// Nearest integer, an exact half going to the even neighbour (2.5 -> 2, -1.5 -> -2), computed on
// the value as it stands (no decimal reinterpretation). NaN gives 0; values beyond the range of
// std::int64_t give its nearest end.
std::int64_t RoundHalfEven(double v);

// The number a text is "taken as": blanks and tabs at the start are skipped, then the longest
// number is read: an optional sign, digits, an optional '.' with further digits (".5" and "5." are
// numbers), and an optional exponent 'e' or 'E' with optional sign and at least one digit ("12e"
// reads as 12). The point is always '.'. A text that does not start with a number gives 0. A
// number too large for a double gives the largest finite double of its sign, never infinity.
double LeadingNumber(std::string_view text);

// How many characters of text LeadingNumber reads, blanks included; 0 when there is no number.
std::size_t LeadingNumberLength(std::string_view text);

// Formats a value with a number pattern: the digit part is a run of '0' (a digit always shown),
// '#' (a digit shown only when significant) and one '.'; text before and after the run is copied
// as it stands (a '\' takes the next character literally, "..." is copied without its quotes).
// The value is rounded to as many decimals as the pattern has placeholders after the point, a
// half going away from zero as the Windows formatter does, on the shortest decimal text of the
// double (so 0.125 with "0.00" gives "0.13" although the double lies a hair below 0.125).
// Decimals beyond the last '0' are dropped when they are zeros; the integer part is padded with
// zeros to the number of '0's before the point and grows when the value needs more digits.
// A negative value gets '-' just before its digits, unless it rounds to zero.
std::string FormatNumber(double value, std::string_view pattern);

// A frequency in 10 Hz units as megahertz in the form "0000.00000", in exact integer arithmetic.
std::string FreqToMhzText(std::int32_t freq);

// Megahertz to the nearest whole number of 10 Hz units, an exact half to the even neighbour.
// The double is taken as its shortest decimal text, so 146.520005 (which a double holds a hair
// above or below the decimal) counts as the exact half it was typed as. Results beyond the range
// of std::int32_t give its nearest end; NaN gives 0.
std::int32_t MhzToFreq(double mhz);

// As MhzToFreq, for a text read exactly as LeadingNumber reads it (no binary rounding at all):
// "0146.520005" -> 14652000, "0146.520015" -> 14652002, "abc" -> 0.
std::int32_t MhzTextToFreq(std::string_view text);

}  // namespace sv
