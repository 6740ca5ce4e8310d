/*
 * Turns a rule's argument text and a hit into plain text for whatever carries the alert out;
 * nothing is started or sent here. The functions share no state and need no order: SplitArguments
 * sees the rule's text alone, the other two format the hit.
 */
#include "engine/alert_program.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/hit_json.h"
#include "platform/cp1252.h"

namespace sv {

std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> out;
  std::string arg;
  bool inArg = false;
  char quote = 0;
  for (const char c : text) {
    if (quote != 0) {
      if (c == quote)
        quote = 0;
      else
        arg += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      // Set at the quote itself, so "" still yields an empty argument. Quotes also join: a"b c"d
      // is one argument, and an unclosed quote runs to the end of the text.
      inArg = true;
    } else if (c == ' ' || c == '\t') {
      if (inArg) out.push_back(std::move(arg));
      arg.clear();
      inArg = false;
    } else {
      arg += c;
      inArg = true;
    }
  }
  if (inArg) out.push_back(std::move(arg));
  return out;
}

std::vector<std::pair<std::string, std::string>> AlertEnvironment(const HitEvent& event,
                                                                  const std::filesystem::path& recordings,
                                                                  int utcOffsetMinutes) {
  const HitRecord& hit = event.hit;
  std::string service = StoredTextToUtf8(hit.service);
  // An environment value ends at its first NUL, so one inside would cut the text short.
  std::erase(service, '\0');
  // Rounded to the nearest tenth in whole numbers: a count of 1249 gives 12, written 1.2, and 1250
  // gives 13, written 1.3; a negative one becomes 0.0.
  const auto tenths = std::max<std::int64_t>(0, (event.held.count() + 50) / 100);
  std::string audio;
  // At the beginning the recording is still being made: only the end names a whole file.
  if (event.phase == HitPhase::End && !hit.audio.empty()) audio = (recordings / hit.audio).string();
  return {
      {"SORVANTA_FREQUENCY_HZ", std::to_string(hit.FreqHz())},
      {"SORVANTA_CHANNEL", std::to_string(hit.channel)},
      {"SORVANTA_MODE", TrimmedMode(hit.mode)},
      {"SORVANTA_SERVICE", service},
      {"SORVANTA_STRENGTH", std::to_string(hit.strongest)},
      {"SORVANTA_START", FormatIso8601(hit.start, utcOffsetMinutes)},
      {"SORVANTA_DURATION_S", fmt::format("{}.{}", tenths / 10, tenths % 10)},
      {"SORVANTA_AUDIO", audio},
  };
}

AlertText NotificationText(const std::string& ruleName, const HitEvent& event) {
  const HitRecord& hit = event.hit;
  AlertText t;
  t.title = "Sorvanta: " + StoredTextToUtf8(ruleName);
  t.body = fmt::format("{} ch {} {:.5f} MHz {} strength {}", FormatDateTime(hit.start, "hh:nn:ss"), hit.channel,
                       static_cast<double>(hit.FreqHz()) / 1e6, TrimmedMode(hit.mode), hit.strongest);
  if (!hit.service.empty()) t.body += "\n" + StoredTextToUtf8(hit.service);
  return t;
}

}  // namespace sv
