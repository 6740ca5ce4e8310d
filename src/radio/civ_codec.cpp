#include "radio/civ_codec.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "core/frequency.h"

namespace sv {

namespace {

char PackPair(char high, char low) { return static_cast<char>((high - '0') * 16 + (low - '0')); }

}  // namespace

std::string_view IcomModeCode(int mode) {
  return mode >= 0 && mode < static_cast<int>(IcomModeCodes.size()) ? IcomModeCodes[static_cast<std::size_t>(mode)]
                                                                       : IcomModeCodes[0];
}

std::string CivFreqData(std::int32_t freq) {
  // Ten digits of hertz hold every frequency; anything wider would shift every pair.
  const std::string digits = Frequency(freq).HertzDigits(10);
  std::string data;
  for (int pair = 4; pair >= 0; --pair) data += PackPair(digits[pair * 2], digits[pair * 2 + 1]);
  return data;
}

std::string CivChannelData(int channel) {
  const std::string digits = fmt::format("{:04d}", std::clamp(channel, 0, 9999));
  if (channel >= 100) return {PackPair(digits[0], digits[1]), PackPair(digits[2], digits[3])};
  return {PackPair(digits[2], digits[3])};
}

std::int32_t CivFreqFromData(std::string_view data) {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 100;
  std::int64_t hertz = 0;
  bool saturated = false;
  for (auto it = data.rbegin(); it != data.rend(); ++it) {
    const auto byte = static_cast<std::uint8_t>(*it);
    bool stop = false;
    for (const int nibble : {byte >> 4, byte & 0x0F}) {
      if (nibble > 9) {
        stop = true;
        break;
      }
      if (hertz > kLimit) saturated = true;
      if (!saturated) hertz = hertz * 10 + nibble;
    }
    if (stop) break;
  }
  if (saturated) return std::numeric_limits<std::int32_t>::max();
  return Frequency::FromHertz(hertz).Steps();
}

int CivModeFromData(std::uint8_t mode, std::uint8_t filter) {
  switch (mode) {
    case 0x00: return 5;
    case 0x01: return 6;
    case 0x02: return 4;
    case 0x03: return 8;
    case 0x04: return 9;
    case 0x05: return filter == 0x00 ? 7 : filter == 0x02 ? 2 : 3;
    case 0x06: return 3;  // wide FM, as a radio left on broadcast answers; FMw sends 05 still
    case 0xFF: return 0;
    default: return -1;
  }
}

std::string CivHexBytes(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) text += fmt::format(" {:X}", static_cast<std::uint8_t>(c));
  return text;
}

}  // namespace sv
