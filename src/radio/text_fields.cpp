#include "radio/text_fields.h"

#include <limits>

namespace sv {

std::int64_t LeadingDigits(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

std::string_view Chars(std::string_view text, std::size_t first, std::size_t last) {
  if (first == 0 || first > text.size() || last < first) return {};
  return text.substr(first - 1, last - first + 1);
}

namespace {

std::string_view Trim(std::string_view text, const char* what) {
  const std::size_t first = text.find_first_not_of(what);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(what);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string_view TrimAnswerBlanks(std::string_view text) { return Trim(text, " "); }

std::string_view TrimAnswerSpace(std::string_view text) { return Trim(text, " \r\n"); }

}  // namespace sv
