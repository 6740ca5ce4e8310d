#pragma once
// Cutting CI-V frames out of the bytes received: a frame runs from the preamble FE FE to the end
// byte FD. What comes before a preamble is noise, a frame cut off by the next preamble is lost,
// and a frame too long for the program's frame buffer is dropped.

#include <cstddef>
#include <string>

namespace sv {

// Positions 1..20 hold a frame; position 0 is not used.
inline constexpr std::size_t kCivFrameSize = 21;

enum class CivSplit {
  None,      // no frame has begun
  Partial,   // a frame has begun and its end byte has not come yet
  Frame,     // a whole frame stands at the front of the buffer
  Oversize,  // a frame too long to be one of ours was dropped
};

struct CivSplitResult {
  CivSplit kind = CivSplit::None;
  std::size_t length = 0;  // of the frame at the front, end byte included
};

// Drops what cannot be part of a frame from the front of `rx` and reports what is left there.
// A Frame stays in the buffer for the caller to copy and remove.
CivSplitResult SplitCivFrame(std::string& rx);

}  // namespace sv
