#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "radiosim/sim_time.h"

namespace sv::radiosim {

// Cuts the bytes of a text protocol into commands at any of its terminator bytes (Kenwood ";", AOR
// CR or LF). Each frame keeps its terminator, so the log shows what was sent. Empty commands (a
// terminator alone, the LF of a CR LF pair) are dropped. A command longer than `maxLength` without a
// terminator is dropped together with everything up to the next terminator, so the buffer never grows
// without bound and framing starts again cleanly.
class TextFramer {
 public:
  TextFramer(std::string terminators, std::size_t maxLength, std::string ignored = {})
      : terminators_(std::move(terminators)), ignored_(std::move(ignored)), maxLength_(maxLength) {}

  std::vector<Bytes> Push(std::span<const std::uint8_t> input);

 private:
  std::string terminators_;
  std::string ignored_;  // bytes dropped wherever they come (Kenwood: CR and LF)
  std::size_t maxLength_;
  Bytes current_;
  bool discarding_ = false;
};

// The text of a frame without its terminator.
std::string_view CommandText(const Bytes& frame);
// Bytes of a text.
Bytes ToBytes(std::string_view text);

}  // namespace sv::radiosim
