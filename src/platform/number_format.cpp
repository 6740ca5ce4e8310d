#include "platform/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace sv {
namespace {

// A decimal number as significant digits and a power of ten: value = digits * 10^exponent.
// Rounding and scaling are done on this form so that decimal halves are exact.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros; empty means zero
  long exponent = 0;
};

// Exponents beyond this make every result either 0 or saturated; clamping keeps the arithmetic
// finite for texts such as "1e99999999999999999999".
constexpr long kExponentLimit = 100000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void StripLeadingZeros(Decimal& d) {
  const auto first = d.digits.find_first_not_of('0');
  d.digits.erase(0, first == std::string::npos ? d.digits.size() : first);
}

// The extent of a number at the start of text (blanks not skipped) and its decimal value.
struct Scanned {
  std::size_t length = 0;  // 0: no number
  Decimal value;
};

Scanned ScanNumber(std::string_view text) {
  Scanned out;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    out.value.negative = text[i] == '-';
    ++i;
  }
  std::size_t mantissaDigits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    out.value.digits += text[i++];
    ++mantissaDigits;
  }
  long fraction = 0;
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    while (j < text.size() && IsDigit(text[j])) {
      out.value.digits += text[j++];
      ++fraction;
    }
    // A lone point is a number only with digits on one side of it.
    if (mantissaDigits + fraction > 0) i = j;
  }
  if (mantissaDigits + fraction == 0) return {};
  long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) {
        exponent = std::min(exponent * 10 + (text[j++] - '0'), kExponentLimit);
      }
      if (negativeExponent) exponent = -exponent;
      i = j;
    }
  }
  out.length = i;
  out.value.exponent = exponent - fraction;
  StripLeadingZeros(out.value);
  return out;
}

std::size_t LeadingBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

// The shortest decimal text that reads back as v: the number a person typed, not the binary
// neighbour the double holds. Requires a finite v.
Decimal FromDouble(double v) {
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  // The form is [-]d[.ddd]e(+|-)dd.
  return ScanNumber(text).value;
}

enum class Halves { ToEven, AwayFromZero };

// |value| * 10^decimals rounded to a whole number, as decimal digits without leading zeros
// ("0" for zero).
std::string ScaledDigits(const Decimal& d, long decimals, Halves halves) {
  if (d.digits.empty()) return "0";
  const long shift = d.exponent + decimals;
  if (shift >= 0) return d.digits + std::string(static_cast<std::size_t>(shift), '0');

  const long size = static_cast<long>(d.digits.size());
  const long kept = size + shift;  // digits before the rounding position
  std::string whole = kept > 0 ? d.digits.substr(0, static_cast<std::size_t>(kept)) : "0";
  bool up = false;
  if (kept >= 0) {
    const std::string_view dropped = std::string_view(d.digits).substr(static_cast<std::size_t>(kept));
    const char first = dropped.front();
    const bool restNonZero = dropped.find_first_not_of('0', 1) != std::string_view::npos;
    if (first > '5' || (first == '5' && restNonZero)) {
      up = true;
    } else if (first == '5') {
      up = halves == Halves::AwayFromZero || (whole.back() - '0') % 2 == 1;
    }
  }  // else every dropped digit is below a leading zero: less than a half
  if (up) {
    auto it = whole.rbegin();
    for (; it != whole.rend() && *it == '9'; ++it) *it = '0';
    if (it == whole.rend()) {
      whole.insert(whole.begin(), '1');
    } else {
      ++*it;
    }
  }
  const auto first = whole.find_first_not_of('0');
  return first == std::string::npos ? "0" : whole.substr(first);
}

std::int32_t SaturatedFreq(const Decimal& d) {
  constexpr long kFreqDecimals = 5;  // 10 Hz units per megahertz: 10^5
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr long kMaxDigits = 10;  // INT32_MAX has ten
  // Decided before scaling, so that a text such as "1e99999" builds no huge digit string.
  const long integerDigits = static_cast<long>(d.digits.size()) + d.exponent + kFreqDecimals;
  if (!d.digits.empty() && integerDigits > kMaxDigits) return d.negative ? kMin : kMax;
  const std::string digits = ScaledDigits(d, kFreqDecimals, Halves::ToEven);
  if (static_cast<long>(digits.size()) > kMaxDigits) return d.negative ? kMin : kMax;
  std::int64_t magnitude = 0;
  for (char c : digits) magnitude = magnitude * 10 + (c - '0');
  const std::int64_t value = d.negative ? -magnitude : magnitude;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, kMin, kMax));
}

// The digit part of a number pattern, and the literal text around it.
struct NumberPattern {
  std::string prefix;
  std::string suffix;
  bool hasDigitPart = false;
  bool hasPoint = false;
  long minIntegerDigits = 0;  // '0's before the point
  long maxDecimals = 0;       // placeholders after the point
  long minDecimals = 0;       // up to the last '0' after the point
};

bool IsPlaceholder(char c) { return c == '0' || c == '#'; }

NumberPattern ParsePattern(std::string_view pattern) {
  NumberPattern out;
  enum class Stage { Prefix, Digits, Suffix } stage = Stage::Prefix;
  bool afterPoint = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (stage == Stage::Prefix) {
      const bool pointStartsDigits =
          c == '.' && i + 1 < pattern.size() && IsPlaceholder(pattern[i + 1]);
      if (IsPlaceholder(c) || pointStartsDigits) {
        stage = Stage::Digits;
        out.hasDigitPart = true;
      }
    } else if (stage == Stage::Digits) {
      const bool continues = IsPlaceholder(c) || (c == '.' && !afterPoint);
      if (!continues) stage = Stage::Suffix;
    }
    if (stage == Stage::Digits) {
      if (c == '.') {
        afterPoint = true;
        out.hasPoint = true;
      } else if (afterPoint) {
        ++out.maxDecimals;
        if (c == '0') out.minDecimals = out.maxDecimals;
      } else if (c == '0') {
        ++out.minIntegerDigits;
      }
      continue;
    }
    std::string& literal = stage == Stage::Prefix ? out.prefix : out.suffix;
    if (c == '\\' && i + 1 < pattern.size()) {
      literal += pattern[++i];
    } else if (c == '"') {
      const auto close = pattern.find('"', i + 1);
      const auto end = close == std::string_view::npos ? pattern.size() : close;
      literal += pattern.substr(i + 1, end - i - 1);
      i = end;
    } else {
      literal += c;
    }
  }
  return out;
}

}  // namespace

std::int64_t RoundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  const double below = std::floor(v);
  const double fraction = v - below;  // exact: below and v share their binary exponent range
  double rounded = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (rounded >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (rounded < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

std::size_t LeadingNumberLength(std::string_view text) {
  const std::size_t blanks = LeadingBlanks(text);
  const std::size_t length = ScanNumber(text.substr(blanks)).length;
  return length == 0 ? 0 : blanks + length;
}

double LeadingNumber(std::string_view text) {
  const Decimal d = ScanNumber(text.substr(LeadingBlanks(text))).value;
  if (d.digits.empty()) return 0.0;
  // Rebuilt in a canonical form so that from_chars sees no '+' and no runaway exponent.
  const std::string canonical = fmt::format("{}{}e{}", d.negative ? "-" : "", d.digits, d.exponent);
  double value = 0.0;
  const auto result =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    const bool tooLarge = static_cast<long>(d.digits.size()) + d.exponent > 0;
    value = tooLarge ? std::numeric_limits<double>::max() : 0.0;
    if (d.negative) value = -value;
  }
  return value;
}

std::string FormatNumber(double value, std::string_view pattern) {
  const NumberPattern p = ParsePattern(pattern);
  if (!p.hasDigitPart) return p.prefix;
  if (!std::isfinite(value)) {
    // Never expected; shown rather than hidden behind a plausible number.
    return fmt::format("{}{}{}", p.prefix, value, p.suffix);
  }
  const Decimal d = FromDouble(value);
  std::string digits = ScaledDigits(d, p.maxDecimals, Halves::AwayFromZero);
  const bool isZero = digits == "0";
  if (static_cast<long>(digits.size()) <= p.maxDecimals) {
    digits.insert(0, static_cast<std::size_t>(p.maxDecimals) + 1 - digits.size(), '0');
  }
  const std::size_t integerSize = digits.size() - static_cast<std::size_t>(p.maxDecimals);
  std::string integer = digits.substr(0, integerSize);
  std::string decimals = digits.substr(integerSize);

  const auto significant = integer.find_first_not_of('0');
  integer.erase(0, significant == std::string::npos ? integer.size() : significant);
  if (static_cast<long>(integer.size()) < p.minIntegerDigits) {
    integer.insert(0, static_cast<std::size_t>(p.minIntegerDigits) - integer.size(), '0');
  }
  while (static_cast<long>(decimals.size()) > p.minDecimals && decimals.back() == '0') {
    decimals.pop_back();
  }

  std::string out = p.prefix;
  if (d.negative && !isZero) out += '-';
  out += integer;
  if (p.hasPoint) {
    out += '.';
    out += decimals;
  }
  out += p.suffix;
  return out;
}

std::string FreqToMhzText(std::int32_t freq) {
  constexpr std::int64_t kUnitsPerMhz = 100000;
  const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(freq));
  return fmt::format("{}{:04}.{:05}", freq < 0 ? "-" : "", magnitude / kUnitsPerMhz,
                     magnitude % kUnitsPerMhz);
}

std::int32_t MhzToFreq(double mhz) {
  if (std::isnan(mhz)) return 0;
  if (std::isinf(mhz)) {
    return mhz > 0 ? std::numeric_limits<std::int32_t>::max()
                   : std::numeric_limits<std::int32_t>::min();
  }
  return SaturatedFreq(FromDouble(mhz));
}

std::int32_t MhzTextToFreq(std::string_view text) {
  return SaturatedFreq(ScanNumber(text.substr(LeadingBlanks(text))).value);
}

}  // namespace sv
