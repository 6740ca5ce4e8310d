#pragma once
// Splitting frequency-file lines into fields, and the small conversions every line kind uses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace sv {

// Walks a line field by field. A field counts only when a blank follows it; the word that ends
// the line without a blank is left in Rest().
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view text, std::size_t start = 0);
  std::optional<std::string_view> Next();
  // What is left of the line from the current position (leading blanks already skipped).
  std::string_view Rest() const { return text_.substr(pos_); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string_view TrimLeadingBlanks(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);
std::string_view TrimBlanks(std::string_view text);
std::string ToUpperAscii(std::string_view text);

// A number read from the start of a field, as LeadingNumber reads it, except that a field that
// begins with a tab does not begin with a number and reads as 0: only blanks separate fields.
double FieldNumber(std::string_view field);
// A frequency field in megahertz, in 10 Hz units, by the same rule.
std::int32_t FieldMhzToFreq(std::string_view field);

// The lines of a file whose lines end in CR LF, CR or LF.
std::vector<std::string_view> SplitLines(std::string_view text);

// Index of the modulation name, letter case and trailing blanks ignored; 0 when unknown.
std::uint8_t ModeFromName(std::string_view text);

// A file time stamp in seconds since the epoch: nullopt with ok=false when the text is not a
// plain number, nullopt with ok=true for 0 ("not logged").
struct StampResult {
  bool ok = false;
  std::optional<DateTime> stamp;
};
StampResult StampFromSeconds(std::string_view text, DateTime epoch);

}  // namespace sv
