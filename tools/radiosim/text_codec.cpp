#include "radiosim/text_codec.h"

#include <fmt/format.h>

namespace sv::radiosim {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::optional<std::int64_t> ParseDigits(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string HertzDigits(Freq freq, int width) {
  return fmt::format("{:0{}}", static_cast<std::int64_t>(freq) * 10, width);
}

std::optional<Freq> FreqOfHertzDigits(std::string_view digits, std::size_t maxDigits) {
  if (digits.size() > maxDigits) return std::nullopt;
  const auto hertz = ParseDigits(digits);
  if (!hertz) return std::nullopt;
  std::int64_t units = *hertz / 10;
  const std::int64_t rest = *hertz % 10;
  if (rest > 5 || (rest == 5 && units % 2 == 1)) ++units;
  if (units > kLargestFreq) return std::nullopt;
  return static_cast<Freq>(units);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace sv::radiosim
