#include "radiosim/pacer.h"

#include <algorithm>

namespace radiosim {

Pacer::Pacer(int baud) {
  if (baud > 0) byte_time_ = Elapsed(std::chrono::seconds(10)) / baud;
}

void Pacer::push(const Transmission& transmission, Elapsed now) {
  if (transmission.bytes.empty()) return;
  Elapsed start = std::max(now, line_free_ + transmission.pause_before);
  for (std::size_t i = 0; i < transmission.bytes.size(); ++i) {
    start += byte_time_;
    Byte byte{start, transmission.bytes[i], std::nullopt};
    if (i + 1 == transmission.bytes.size()) byte.log_line = transmission.log_line;
    queue_.push_back(std::move(byte));
  }
  line_free_ = start;
}

Pacer::Due Pacer::take_due(Elapsed now) {
  Due due;
  while (!queue_.empty() && queue_.front().due <= now) {
    due.bytes.push_back(queue_.front().value);
    if (queue_.front().log_line) due.log_lines.push_back(std::move(*queue_.front().log_line));
    queue_.pop_front();
  }
  return due;
}

std::optional<Elapsed> Pacer::next_due() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.front().due;
}

}  // namespace radiosim
