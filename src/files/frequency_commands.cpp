#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/frequency.h"
#include "files/frequency_reader.h"
#include "files/line_fields.h"
#include "files/sorting.h"
#include "platform/number_format.h"

namespace sv {
namespace {

// An argument that is "ON" or "OFF" sets a box; the caller handles anything else.
bool SwitchBox(const std::string& arg, OptionControls& controls, void (OptionControls::*set)(int)) {
  if (arg == "ON") {
    (controls.*set)(1);
    return true;
  }
  if (arg == "OFF") {
    (controls.*set)(0);
    return true;
  }
  return false;
}

void ClearChannelsField(App& app, void (*clear)(MemoryChannel&)) {
  for (int i = 1; i < kChannelCount; ++i) clear(app.Store.Channels[static_cast<std::size_t>(i)]);
}

LineResult Clear(App& app, const std::string& arg) {
  if (arg.empty() || arg == "ALL") {
    app.Store.ClearAll();
    app.ResetTuningState();
    if (app.SignalLevel != 0) app.SignalOff();
    app.LogMessage("Cleared everything with CLEAR command in file");
  } else if (arg == "COUNTS") {
    ClearChannelsField(app, [](MemoryChannel& ch) { ch.Count = 0; });
  } else if (arg == "SERVICE") {
    ClearChannelsField(app, [](MemoryChannel& ch) { ch.Service.clear(); });
  } else if (arg == "SIGNAL") {
    ClearChannelsField(app, [](MemoryChannel& ch) { ch.Signal = 0; });
  } else if (arg == "TIME") {
    ClearChannelsField(app, [](MemoryChannel& ch) { ch.Time = 0; });
  }
  return LineResult::Accepted;
}

bool InRange(double v, double low, double high) { return v >= low && v <= high; }

}  // namespace

LineResult RunFileCommand(FileContext& ctx, std::string_view line) {
  App& app = ctx.app;
  OptionControls& controls = ctx.views.options;

  const std::size_t blank = line.find(' ');
  const std::string word = ToUpperAscii(line.substr(0, blank));
  const std::string arg =
      blank == std::string_view::npos ? std::string{} : ToUpperAscii(TrimBlanks(line.substr(blank)));
  const double n = FieldNumber(arg);

  if (word == "BANK") {
    SwitchBox(arg, controls, &OptionControls::SetBankBox);
  } else if (word == "CHAIN") {
    ReadFrequencyFile(ctx, PathBesideFile(ctx, arg));
  } else if (word == "CHANNEL") {
    if (!InRange(n, 0, 999)) return LineResult::RangeError;
    app.Queue.Pending.Channel = static_cast<std::int16_t>(n);
    app.Queue.AfterFileRequest = RequestCode::RecallChannel;
  } else if (word == "CLEAR") {
    return Clear(app, arg);
  } else if (word == "DBNAME") {
    app.DbFileName = app.database().LoadServiceDatabase(PathBesideFile(ctx, arg));
  } else if (word == "DELAY") {
    const std::int64_t seconds = RoundHalfEven(n);
    if (seconds < 0 || seconds > 9999) return LineResult::RangeError;
    app.Options.DelayTime = static_cast<std::int32_t>(seconds);
  } else if (word == "F") {
    if (n < 0 || RoundHalfEven(n * Frequency::kStepsPerMhz) > std::numeric_limits<std::int32_t>::max())
      return LineResult::RangeError;
    app.Queue.Pending.Freq = FieldMhzToFreq(arg);
    app.Queue.AfterFileRequest = RequestCode::Tune;
  } else if (word == "HALT" || word == "MANUAL") {
    app.Queue.AfterFileRequest = RequestCode::Manual;
  } else if (word == "LOAD") {
    app.Queue.AfterFileRequest = RequestCode::LoadAll;
  } else if (word == "M") {
    const std::uint8_t mode = ModeFromName(arg);
    if (mode == 0) return LineResult::RangeError;
    app.Queue.Pending.Mode = mode;
  } else if (word == "MEMORY") {
    controls.UseMemory(MemorySource::Radio);
  } else if (word == "PDELAY") {
    if (!InRange(n, 0, 9999)) return LineResult::RangeError;
    app.Options.PriorityTime = static_cast<std::int16_t>(n);
  } else if (word == "PRIORITY") {
    if (!SwitchBox(arg, controls, &OptionControls::SetPriorityBox)) {
      if (!InRange(n, 0, 999)) return LineResult::RangeError;
      controls.SetPriorityChannelText(fmt::format("{}", static_cast<int>(n)));
    }
  } else if (word == "RESUME") {
    if (!SwitchBox(arg, controls, &OptionControls::SetResumeBox)) {
      if (!InRange(n, 0, 9999)) return LineResult::RangeError;
      app.Options.ResumeTime = static_cast<std::int32_t>(n);
    }
  } else if (word == "SCAN") {
    app.Queue.AfterFileRequest = RequestCode::Scan;
  } else if (word == "SEARCH") {
    app.Queue.AfterFileRequest = RequestCode::Search;
  } else if (word == "SORT") {
    SortChannelsByFrequency(ctx);
  } else if (word == "VFO") {
    controls.UseMemory(MemorySource::Computer);
  }
  return LineResult::Accepted;
}

}  // namespace sv
