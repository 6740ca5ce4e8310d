#include "radiosim/pacer.h"

#include <algorithm>

namespace sv::radiosim {

Pacer::Pacer(int baud) {
  if (baud > 0) byteTime_ = Elapsed(std::chrono::seconds(10)) / baud;
}

void Pacer::Push(const Transmission& transmission, Elapsed now) {
  if (transmission.bytes.empty()) return;
  if (transmission.heardBack) {
    // Behind anything still queued, which a real line would have carried before the client spoke.
    const Elapsed at = std::max(now, lineFree_);
    for (std::size_t i = 0; i < transmission.bytes.size(); ++i)
      queue_.push_back(
          {at, transmission.bytes[i], i + 1 == transmission.bytes.size() ? transmission.logLine : std::nullopt});
    lineFree_ = at;
    return;
  }
  // Never ahead of what is already queued, so a late answer holds back those behind it.
  Elapsed start = std::max(now + transmission.holdBack, lineFree_ + transmission.pauseBefore);
  for (std::size_t i = 0; i < transmission.bytes.size(); ++i) {
    start += byteTime_;
    Byte byte{start, transmission.bytes[i], std::nullopt};
    if (i + 1 == transmission.bytes.size()) byte.logLine = transmission.logLine;
    queue_.push_back(std::move(byte));
  }
  lineFree_ = start;
}

Pacer::Due Pacer::TakeDue(Elapsed now) {
  Due due;
  while (!queue_.empty() && queue_.front().due <= now) {
    due.bytes.push_back(queue_.front().value);
    if (queue_.front().logLine) due.logLines.push_back(std::move(*queue_.front().logLine));
    queue_.pop_front();
  }
  return due;
}

std::optional<Elapsed> Pacer::NextDue() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.front().due;
}

}  // namespace sv::radiosim
