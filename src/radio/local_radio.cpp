#include "radio/local_radio.h"

#include <algorithm>

namespace sv {

bool LocalRadio::ReadState() {
  const MemoryChannel& ch =
      app_.Channels[static_cast<std::size_t>(std::clamp<int>(app_.CurChannel, 0, kChannelCount - 1))];
  app_.CurFreq = ch.Freq;
  app_.CurMode = ch.Mode;
  app_.CurAtt = ch.Att;
  return true;
}

bool LocalRadio::ReadChannel() {
  app_.CurFreq = static_cast<std::int32_t>(99999999.0 * app_.host.Random());
  app_.CurMode = static_cast<std::uint8_t>(app_.CurChannel % 8 + 1);
  app_.CurAtt = kFalse;
  return true;
}

}  // namespace sv
