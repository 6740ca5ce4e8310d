#include "engine/hit_log.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/append_line.h"
#include "platform/number_format.h"
#include "platform/paths.h"

namespace sv {

namespace {

// A field as CSV (RFC 4180) needs it: quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string TrimmedModeName(std::uint8_t mode) {
  std::string name = ModeName(mode);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

// The recording's name trails the rest, so logs written before it keep their columns' places.
std::string HitLogHeader() { return "start,duration_s,channel,frequency_mhz,mode,strongest,service,audio\n"; }

std::string HitLogLine(const HitRecord& hit, std::chrono::milliseconds duration, int utcOffsetMinutes) {
  const auto tenths = std::max<std::int64_t>(0, (duration.count() + 50) / 100);
  // The store's frequency text with its leading zeros dropped: 0146.52000 -> 146.52000.
  std::string mhz = FreqToMhzText(hit.freq);
  while (mhz.size() > 1 && mhz[0] == '0' && mhz[1] != '.') mhz.erase(0, 1);
  return fmt::format("{},{}.{},{},{},{},{},{},{}\n", FormatIso8601(hit.start, utcOffsetMinutes), tenths / 10,
                     tenths % 10, hit.channel, mhz, TrimmedModeName(hit.mode), hit.strongest, CsvField(hit.service),
                     CsvField(hit.audio));
}

HitLog::HitLog(App& app, HitStream& stream) : app_(app) {
  registration_ = stream.Listen([this](const HitEvent& event) {
    if (event.phase == HitPhase::End) Write(event.hit, event.held);
  });
}

void HitLog::Write(const HitRecord& hit, std::chrono::milliseconds duration) {
  if (app_.Options.LoggingOn == 0) return;
  const std::filesystem::path file = path.empty() ? DefaultHitLogPath() : path;
  const std::string error =
      AppendLine(file, HitLogHeader(), HitLogLine(hit, duration, utcOffsetMinutes(hit.start)));
  if (error.empty()) {
    failing_ = false;
    return;
  }
  // Once per outage: a disk that stays full must not push every other line out of the log.
  if (!failing_) app_.LogMessage(fmt::format("Hit log not written: {} ({})", file.string(), error));
  failing_ = true;
}

}  // namespace sv
