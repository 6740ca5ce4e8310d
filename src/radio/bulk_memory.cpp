#include "radio/bulk_memory.h"

#include <algorithm>

namespace sv {

bool BulkMemory::GoOn(RequestCode request) const {
  // MaxChan comes from the configuration file: the store's end bounds the walk whatever it says.
  const int end = std::min<int>(app_.SelectedRadio().MaxChan, kChannelCount);
  return app_.Request == request && app_.CurChannel < end;
}

void BulkMemory::LoadAllMemories() {
  app_.LogMessage("Loading all memorys from radio");
  const int shown = app_.MemPanelChannel;
  app_.CurChannel = static_cast<std::int16_t>(std::clamp<int>(app_.SelectedRadio().MinChan, 0, kChannelCount - 1));
  if (app_.SignalLevel != 0) app_.SignalOff();
  radio_.Link().Aor3000Bank = -1;
  do {
    app_.display().ShowChannelDigits();
    const bool answered = radio_.ReadChannel();
    app_.display().RefreshVfo();
    app_.MemPanelChannel = app_.CurChannel;
    // A channel the radio did not answer for keeps what it held: there is no reading to put
    // there, only whatever the previous channel left in the tuning state.
    if (answered) {
      app_.ClearChannel(app_.CurChannel);
      MemoryChannel& ch = app_.Channels[static_cast<std::size_t>(app_.CurChannel)];
      if (app_.CurFreq > 0) ch.Valid = kTrue;
      ch.Freq = app_.CurFreq;
      ch.Mode = app_.CurMode;
      ch.Att = app_.CurAtt;
    }
    app_.display().SetMemScroll(app_.CurChannel);
    ++app_.CurChannel;
    app_.host.Yield();
  } while (GoOn(RequestCode::LoadAll));
  app_.display().SetMemScroll(shown);
  app_.host.Yield();
}

void BulkMemory::SetAllMemories() {
  app_.LogMessage("storing all channels into the radio");
  const int shown = app_.MemPanelChannel;
  if (app_.SignalLevel != 0) app_.SignalOff();
  app_.CurChannel = static_cast<std::int16_t>(std::clamp<int>(app_.CurChannel, 0, kChannelCount - 1));
  do {
    const MemoryChannel& ch = app_.Channels[static_cast<std::size_t>(app_.CurChannel)];
    app_.CurFreq = ch.Freq;
    app_.CurMode = ch.Mode;
    app_.CurAtt = ch.Att;
    app_.display().ShowChannelDigits();
    app_.display().RefreshVfo();
    radio_.Store();
    // The memory panel follows the channel under way, as it does during Load All.
    app_.display().SetMemScroll(app_.CurChannel);
    ++app_.CurChannel;
    app_.host.Yield();
  } while (GoOn(RequestCode::SetAll));
  app_.display().SetMemScroll(shown);
}

}  // namespace sv
