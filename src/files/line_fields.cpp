#include "files/line_fields.h"

#include "core/records.h"
#include "platform/number_format.h"

namespace sv {

FieldCursor::FieldCursor(std::string_view text, std::size_t start) : text_(text), pos_(std::min(start, text.size())) {
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
}

std::optional<std::string_view> FieldCursor::Next() {
  const std::size_t blank = text_.find(' ', pos_);
  if (blank == std::string_view::npos) return std::nullopt;
  std::string_view field = text_.substr(pos_, blank - pos_);
  pos_ = blank;
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  return field;
}

std::string_view TrimLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view TrimBlanks(std::string_view text) { return TrimTrailingBlanks(TrimLeadingBlanks(text)); }

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

double FieldNumber(std::string_view field) {
  return field.starts_with('\t') ? 0.0 : LeadingNumber(field);
}

std::int32_t FieldMhzToFreq(std::string_view field) { return field.starts_with('\t') ? 0 : MhzTextToFreq(field); }

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::uint8_t ModeFromName(std::string_view text) {
  const std::string wanted = ToUpperAscii(TrimTrailingBlanks(text));
  for (std::size_t i = 0; i < ModeNames.size(); ++i)
    if (ToUpperAscii(TrimTrailingBlanks(ModeNames[i])) == wanted) return static_cast<std::uint8_t>(i);
  return 0;
}

StampResult StampFromSeconds(std::string_view text, DateTime epoch) {
  const std::string_view number = TrimBlanks(text);
  if (number.empty() || LeadingNumberLength(number) != number.size()) return {};
  const double seconds = LeadingNumber(number);
  if (seconds == 0) return {true, std::nullopt};
  return {true, AddSeconds(epoch, seconds)};
}

}  // namespace sv
