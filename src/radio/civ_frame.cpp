#include "radio/civ_frame.h"

#include "radio/civ_codec.h"

namespace sv {

CivSplitResult SplitCivFrame(std::string& rx) {
  std::size_t end = std::string::npos;
  bool framed = false;
  for (;;) {
    const std::size_t start = rx.find(CivPreamble);
    if (start == std::string::npos) break;
    // A stray FE in front of the preamble lengthens it; no address is FE, so the frame starts
    // at the last two of the run.
    std::size_t first = start;
    while (first + 2 < rx.size() && rx[first + 2] == kCivPreambleByte) ++first;
    rx.erase(0, first);
    framed = true;
    end = rx.find(CivEnd);
    // FE is never data: a preamble before the end byte means this frame was cut off and the
    // next one began. Decoding the two as one would read a wrong frequency.
    const std::size_t next = rx.find(CivPreamble, 2);
    if (next == std::string::npos || (end != std::string::npos && end < next)) break;
    rx.erase(0, next);
  }
  if (!framed) {
    // Nothing before a preamble is ever used; only a last FE may be the start of one.
    if (!rx.empty() && rx.back() == kCivPreambleByte)
      rx.erase(0, rx.size() - 1);
    else
      rx.clear();
    return {CivSplit::None, 0};
  }
  if (end == std::string::npos) return {CivSplit::Partial, 0};
  const std::size_t length = end + 1;
  if (length >= kCivFrameSize) {
    rx.erase(0, length);
    return {CivSplit::Oversize, length};
  }
  return {CivSplit::Frame, length};
}

}  // namespace sv
