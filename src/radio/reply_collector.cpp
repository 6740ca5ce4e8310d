#include "radio/reply_collector.h"

namespace sv {

void ReplyCollector::Add(std::string_view bytes) {
  buffer_ += bytes;
  if (buffer_.size() > kReplyLimit) buffer_.erase(0, buffer_.size() - kReplyLimit);
}

std::optional<std::string> ReplyCollector::Next() {
  const std::size_t end = buffer_.find(terminator_);
  if (end == std::string::npos) return std::nullopt;
  std::string answer = buffer_.substr(0, end);
  buffer_.erase(0, end + 1);
  return answer;
}

}  // namespace sv
