#include "engine/hit_json.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/protocols.h"
#include "platform/cp1252.h"
#include "platform/json_text.h"

namespace sv {

namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

std::string MakeRunId(DateTime start, int process) {
  return FormatDateTime(start, "yyyymmdd\\Thhnnss") + "p" + std::to_string(process);
}

std::string TrimmedMode(int mode) { return Trimmed(ModeName(mode)); }

std::string_view OperationName(RequestCode code) {
  switch (code) {
    case RequestCode::Scan: return "scan";
    case RequestCode::Search: return "search";
    case RequestCode::LoadAll: return "load_all";
    case RequestCode::SetAll: return "set_all";
    default: return "manual";
  }
}

std::string HitJson(const HitEvent& event, const HitJsonOptions& options) {
  const HitRecord& hit = event.hit;
  const bool end = event.phase == HitPhase::End;
  const bool entry = options.form == HitJsonForm::Entry;
  JsonObject o;
  if (entry)
    o.AddRaw("id", std::to_string(hit.serial));
  else
    o.Add("event", end ? "end" : "begin").Add("id", fmt::format("{}-{}", options.runId, hit.serial));
  o.Add("start", FormatIso8601(hit.start, options.utcOffsetMinutes));
  if (entry) o.AddRaw("duration_s", fmt::format("{:.1f}", static_cast<double>(event.held.count()) / 1000.0));
  o.Add("channel", hit.channel).Add("frequency_hz", hit.FreqHz()).Add("mode", TrimmedMode(hit.mode));
  if (entry) {
    o.Add("strongest", int{hit.strongest})
        .Add("service", StoredTextToUtf8(hit.service))
        .Add("audio", hit.audio)
        .Add("ended", end);
    return o.Text();
  }
  o.Add("service", StoredTextToUtf8(hit.service));
  if (end) {
    const auto tenths = std::max<std::int64_t>(0, (event.held.count() + 50) / 100);
    o.Add("duration_s", static_cast<double>(tenths) / 10.0).Add("strongest", int{hit.strongest});
    if (hit.audio.empty())
      o.AddNull("audio");
    else
      o.Add("audio", hit.audio);
  }
  return o.Text();
}

std::string HitJson(const HitEvent& event, std::string_view runId, int utcOffsetMinutes) {
  return HitJson(event, {HitJsonForm::Message, runId, utcOffsetMinutes});
}

ReceiverState CurrentState(const App& app) {
  ReceiverState s;
  s.frequencyHz = std::int64_t{app.Cur.Freq} * 10;
  s.mode = TrimmedMode(app.Cur.Mode);
  s.channel = app.Cur.Channel;
  s.signal = app.SignalLevel;
  s.operation = OperationName(app.Queue.LoopRequest);
  s.radio = Trimmed(app.SelectedRadio().Name);
  s.protocol = std::string(ProtocolRowOf(app.SelectedProtocol()).name);
  return s;
}

std::string StateJson(const ReceiverState& state) {
  JsonObject radio;
  radio.Add("name", StoredTextToUtf8(state.radio)).Add("protocol", state.protocol);
  JsonObject o;
  o.Add("frequency_hz", state.frequencyHz)
      .Add("mode", state.mode)
      .Add("channel", state.channel)
      .Add("signal", state.signal)
      .Add("operation", state.operation)
      .AddRaw("radio", radio.Text());
  return o.Text();
}

}  // namespace sv
