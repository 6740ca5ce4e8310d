#include "radio/bulk_memory.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace sv {
namespace {

// Up to this many silent channels are named in the closing line; more would only be noise.
constexpr std::size_t kSilentNamed = 10;

// The closing line of a transfer: how far it got and which channels the radio did not answer for.
std::string Outcome(const char* what, bool stopped, int done, const char* verb, const std::vector<int>& silent) {
  std::string line = fmt::format("{} {}: {} channel{} {}, {} did not answer", what, stopped ? "stopped" : "done", done,
                                 done == 1 ? "" : "s", verb, silent.size());
  if (!silent.empty() && silent.size() <= kSilentNamed) line += fmt::format(" ({})", fmt::join(silent, ", "));
  return line;
}

}  // namespace

int BulkMemory::End() const {
  // MaxChan comes from the configuration file: the store's end bounds the walk whatever it says.
  return std::min<int>(app_.SelectedRadio().MaxChan, kChannelCount);
}

bool BulkMemory::GoOn(RequestCode request) const { return app_.Queue.Request == request && app_.Cur.Channel < End(); }

void BulkMemory::LoadAllMemories() {
  app_.LogMessage("Loading all memorys from radio");
  const int shown = views_.panels.ShownChannel();
  app_.Cur.Channel = static_cast<std::int16_t>(std::clamp<int>(app_.SelectedRadio().MinChan, 0, kChannelCount - 1));
  if (app_.SignalLevel != 0) app_.SignalOff();
  radio_.Line().Aor3000Bank = -1;
  views_.progress.BeginTransfer("Load All", End() - app_.Cur.Channel);
  int done = 0;
  std::vector<int> silent;
  do {
    views_.tuning.ShowChannelDigits();
    const bool answered = radio_.ReadChannel();
    ++done;
    views_.progress.ShowTransferStep(done, app_.Cur.Channel);
    if (!answered) silent.push_back(app_.Cur.Channel);
    views_.tuning.RefreshVfo();
    // A channel the radio did not answer for keeps what it held: there is no reading to put
    // there, only whatever the previous channel left in the tuning state.
    if (answered) {
      app_.Store.ClearChannel(app_.Cur.Channel);
      MemoryChannel& ch = app_.Store.Channels[static_cast<std::size_t>(app_.Cur.Channel)];
      if (app_.Cur.Freq > 0) ch.Valid = kTrue;
      ch.Freq = app_.Cur.Freq;
      ch.Mode = app_.Cur.Mode;
      ch.Att = app_.Cur.Att;
    }
    views_.panels.FollowMemoryChannel(app_.Cur.Channel);
    ++app_.Cur.Channel;
    app_.host.Yield();
  } while (GoOn(RequestCode::LoadAll));
  views_.progress.EndTransfer();
  app_.LogMessage(Outcome("Load All", app_.Queue.Request != RequestCode::LoadAll, done - static_cast<int>(silent.size()),
                          "read", silent));
  views_.panels.SetMemScroll(shown);
  app_.host.Yield();
}

void BulkMemory::SetAllMemories() {
  const int shown = views_.panels.ShownChannel();
  if (app_.SignalLevel != 0) app_.SignalOff();
  app_.Cur.Channel = static_cast<std::int16_t>(std::clamp<int>(app_.Cur.Channel, 0, kChannelCount - 1));
  // Set All starts at the present channel, not at MinChan; the line says which channels it covers.
  const int last = std::max<int>(app_.Cur.Channel, End() - 1);
  app_.LogMessage(fmt::format("storing channels {} to {} into the radio", app_.Cur.Channel, last));
  views_.progress.BeginTransfer("Set All", last - app_.Cur.Channel + 1);
  int done = 0;
  std::vector<int> silent;
  do {
    const MemoryChannel& ch = app_.Store.Channels[static_cast<std::size_t>(app_.Cur.Channel)];
    app_.Cur.Freq = ch.Freq;
    app_.Cur.Mode = ch.Mode;
    app_.Cur.Att = ch.Att;
    views_.tuning.ShowChannelDigits();
    views_.tuning.RefreshVfo();
    ++done;
    if (!radio_.Store()) silent.push_back(app_.Cur.Channel);
    views_.progress.ShowTransferStep(done, app_.Cur.Channel);
    // The memory panel follows the channel under way, as it does during Load All.
    views_.panels.SetMemScroll(app_.Cur.Channel);
    ++app_.Cur.Channel;
    app_.host.Yield();
  } while (GoOn(RequestCode::SetAll));
  views_.progress.EndTransfer();
  app_.LogMessage(Outcome("Set All", app_.Queue.Request != RequestCode::SetAll, done - static_cast<int>(silent.size()),
                          "written", silent));
  views_.panels.SetMemScroll(shown);
}

}  // namespace sv
