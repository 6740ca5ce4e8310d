#include "radio/local_radio.h"

#include <algorithm>

namespace sv {

bool LocalRadio::ReadState() {
  const MemoryChannel& ch =
      app_.Store.Channels[static_cast<std::size_t>(std::clamp<int>(app_.Cur.Channel, 0, kChannelCount - 1))];
  app_.Cur.Freq = ch.Freq;
  app_.Cur.Mode = ch.Mode;
  app_.Cur.Att = ch.Att;
  return true;
}

bool LocalRadio::ReadChannel() {
  app_.Cur.Freq = static_cast<std::int32_t>(99999999.0 * app_.host.Random());
  app_.Cur.Mode = static_cast<std::uint8_t>(app_.Cur.Channel % 8 + 1);
  app_.Cur.Att = kFalse;
  return true;
}

}  // namespace sv
