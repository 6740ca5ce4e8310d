#pragma once
// The text protocols' answers arrive in pieces and end at a terminator (";" for Kenwood, the
// ">" prompt for AOR3000, a blank for AOR8000). The collector joins the pieces in the link's
// receive buffer and cuts off one answer at a time; it never holds more than a bounded number
// of bytes, so a radio that streams text without a terminator cannot make it grow.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sv {

// Far above the longest answer of any protocol (a Kenwood "IF" answer is 38 bytes).
inline constexpr std::size_t kReplyLimit = 256;
// A command stops waiting once this many bytes have come in without completing it: a radio
// that keeps talking cannot keep a command going for ever.
inline constexpr std::size_t kCommandByteBudget = 4 * kReplyLimit;

class ReplyCollector {
 public:
  ReplyCollector(std::string& buffer, char terminator) : buffer_(buffer), terminator_(terminator) {}

  // Appends bytes; when the buffer exceeds the limit, its oldest bytes go.
  void Add(std::string_view bytes);
  // The text in front of the first terminator, removed from the buffer with the terminator.
  std::optional<std::string> Next();

 private:
  std::string& buffer_;
  char terminator_;
};

}  // namespace sv
