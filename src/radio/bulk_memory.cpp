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

bool BulkMemory::GoOn(RequestCode request) const { return app_.Request == request && app_.CurChannel < End(); }

void BulkMemory::LoadAllMemories() {
  app_.LogMessage("Loading all memorys from radio");
  const int shown = app_.MemPanelChannel;
  app_.CurChannel = static_cast<std::int16_t>(std::clamp<int>(app_.SelectedRadio().MinChan, 0, kChannelCount - 1));
  if (app_.SignalLevel != 0) app_.SignalOff();
  radio_.Line().Aor3000Bank = -1;
  app_.display().BeginTransfer("Load All", End() - app_.CurChannel);
  int done = 0;
  std::vector<int> silent;
  do {
    app_.display().ShowChannelDigits();
    const bool answered = radio_.ReadChannel();
    ++done;
    app_.display().ShowTransferStep(done, app_.CurChannel);
    if (!answered) silent.push_back(app_.CurChannel);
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
  app_.display().EndTransfer();
  app_.LogMessage(Outcome("Load All", app_.Request != RequestCode::LoadAll, done - static_cast<int>(silent.size()),
                          "read", silent));
  app_.display().SetMemScroll(shown);
  app_.host.Yield();
}

void BulkMemory::SetAllMemories() {
  const int shown = app_.MemPanelChannel;
  if (app_.SignalLevel != 0) app_.SignalOff();
  app_.CurChannel = static_cast<std::int16_t>(std::clamp<int>(app_.CurChannel, 0, kChannelCount - 1));
  // Set All starts at the present channel, not at MinChan; the line says which channels it covers.
  const int last = std::max<int>(app_.CurChannel, End() - 1);
  app_.LogMessage(fmt::format("storing channels {} to {} into the radio", app_.CurChannel, last));
  app_.display().BeginTransfer("Set All", last - app_.CurChannel + 1);
  int done = 0;
  std::vector<int> silent;
  do {
    const MemoryChannel& ch = app_.Channels[static_cast<std::size_t>(app_.CurChannel)];
    app_.CurFreq = ch.Freq;
    app_.CurMode = ch.Mode;
    app_.CurAtt = ch.Att;
    app_.display().ShowChannelDigits();
    app_.display().RefreshVfo();
    ++done;
    if (!radio_.Store()) silent.push_back(app_.CurChannel);
    app_.display().ShowTransferStep(done, app_.CurChannel);
    // The memory panel follows the channel under way, as it does during Load All.
    app_.display().SetMemScroll(app_.CurChannel);
    ++app_.CurChannel;
    app_.host.Yield();
  } while (GoOn(RequestCode::SetAll));
  app_.display().EndTransfer();
  app_.LogMessage(Outcome("Set All", app_.Request != RequestCode::SetAll, done - static_cast<int>(silent.size()),
                          "written", silent));
  app_.display().SetMemScroll(shown);
}

}  // namespace sv
