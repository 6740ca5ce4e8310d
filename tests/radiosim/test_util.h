#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "radiosim/frame_log.h"
#include "radiosim/sim_time.h"

namespace sv::radiosim::test {

// "FE FE 08 00 03 FD" -> bytes. Blanks are optional between pairs.
inline Bytes Hex(std::string_view text) {
  Bytes bytes;
  int high = -1;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      continue;
    }
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  return bytes;
}

inline Elapsed Ms(long long n) { return std::chrono::milliseconds(n); }

}  // namespace sv::radiosim::test
