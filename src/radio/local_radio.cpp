#include "radio/local_radio.h"

#include <algorithm>

namespace sv {

Reading LocalRadio::ReadState(const TuneRequest& held) {
  const MemoryChannel& ch = stored_(std::clamp<int>(held.to.Channel, 0, kChannelCount - 1));
  return Reading{true, ch.Freq, ch.Mode, ch.Att};
}

Reading LocalRadio::ReadChannel(int channel, const TuneRequest&) {
  return Reading{true, static_cast<std::int32_t>(99999999.0 * host_.Random()),
                 static_cast<std::uint8_t>(channel % 8 + 1), kFalse};
}

}  // namespace sv
