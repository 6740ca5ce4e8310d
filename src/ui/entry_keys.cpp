#include "ui/entry_keys.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/forms/text_box.h"
#include "platform/number_format.h"

namespace sv {

bool FilterFreqKey(EventHost& host, std::string_view text, char& key) {
  const int code = static_cast<unsigned char>(key);
  if (code >= '0' && code <= '9') {
    if (EntryMhz(text) > 9999.99999) {
      host.Beep();
      key = 0;
    }
    return false;
  }
  if (code == '.') {
    if (text.find('.') != std::string_view::npos) key = 0;
    return false;
  }
  if (code == TextBox::kEnter) {
    key = 0;
    return true;
  }
  if (code >= 32) key = 0;  // signs, the slash, letters and the like
  return false;
}

void FilterChanKey(char& key) {
  const int code = static_cast<unsigned char>(key);
  if (code == TextBox::kEnter || (code >= 32 && (code < '0' || code > '9'))) key = 0;
}

double EntryMhz(std::string_view text) { return LeadingNumber(text); }

int WholeNumber(std::string_view text) {
  const double v = std::trunc(LeadingNumber(text));
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

std::string NineDigits(std::int32_t value) { return fmt::format("{:09d}", std::clamp(value, 0, kFreqMax)); }

std::int32_t DigitStep(std::int32_t value, int k) {
  std::string text = NineDigits(value);
  if (k < 1 || k > 9) return value;
  char& digit = text[static_cast<std::size_t>(k - 1)];
  digit = static_cast<char>('0' + (digit - '0' + 1) % 10);
  return std::stoi(text);
}

}  // namespace sv
