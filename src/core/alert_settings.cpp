#include "core/alert_settings.h"

#include <algorithm>

#include <fmt/format.h>

namespace sv {

namespace {

constexpr const char* kSection = "Alerts";
constexpr std::size_t kTextSize = 1024;

std::string Key(std::size_t n, const char* field) { return fmt::format("RULE{}_{}", n + 1, field); }

std::string OneLine(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

}  // namespace

AlertSettings ReadAlertSettings(const ProfileSnapshot& ini) {
  AlertSettings settings;
  const int stated = ini.GetInt(kSection, "COUNT", -1);
  settings.inFile = stated >= 0;
  const int count = std::clamp(stated, 0, kMaxAlertRules);
  const int limit = ini.GetInt(kSection, "PROGRAM_LIMIT", 30);
  settings.programLimitSeconds = limit >= 1 && limit <= 3600 ? limit : 30;
  for (std::size_t n = 0; n < static_cast<std::size_t>(count); ++n) {
    AlertRule r;
    auto text = [&](const char* field, const std::string& def) {
      return ini.GetString(kSection, Key(n, field), def, kTextSize);
    };
    auto number = [&](const char* field, int def, int lo, int hi) {
      const int v = ini.GetInt(kSection, Key(n, field), def);
      return v >= lo && v <= hi ? v : def;
    };
    r.name = text("NAME", r.name);
    r.enabled = number("ENABLED", 1, 0, 1) != 0;
    r.channels = text("CHANNELS", "");
    r.frequencies = text("FREQUENCIES", "");
    r.words = text("WORDS", "");
    r.minStrength = number("STRENGTH", 0, 0, 255);
    r.fromHour = number("FROM", 0, 0, 24);
    r.toHour = number("TO", 24, 0, 24);
    r.atEnd = number("AT_END", 0, 0, 1) != 0;
    r.limitSeconds = number("LIMIT", 60, 0, 86400);
    r.notify = number("NOTIFY", 1, 0, 1) != 0;
    r.sound = text("SOUND", "");
    r.program = text("PROGRAM", "");
    r.arguments = text("ARGUMENTS", "");
    r.webhook = text("WEBHOOK", "");
    settings.rules.push_back(std::move(r));
  }
  return settings;
}

void AppendAlertEntries(const AlertSettings& settings, std::vector<ProfileEntry>& entries) {
  if (!settings.inFile && settings.rules.empty()) return;
  const std::size_t count = std::min<std::size_t>(settings.rules.size(), kMaxAlertRules);
  entries.push_back({kSection, "COUNT", std::to_string(count)});
  entries.push_back({kSection, "PROGRAM_LIMIT", std::to_string(settings.programLimitSeconds)});
  for (std::size_t n = 0; n < count; ++n) {
    const AlertRule& r = settings.rules[n];
    auto put = [&](const char* field, std::string value) { entries.push_back({kSection, Key(n, field), OneLine(std::move(value))}); };
    put("NAME", r.name);
    put("ENABLED", r.enabled ? "1" : "0");
    put("CHANNELS", r.channels);
    put("FREQUENCIES", r.frequencies);
    put("WORDS", r.words);
    put("STRENGTH", std::to_string(r.minStrength));
    put("FROM", std::to_string(r.fromHour));
    put("TO", std::to_string(r.toHour));
    put("AT_END", r.atEnd ? "1" : "0");
    put("LIMIT", std::to_string(r.limitSeconds));
    put("NOTIFY", r.notify ? "1" : "0");
    put("SOUND", r.sound);
    put("PROGRAM", r.program);
    put("ARGUMENTS", r.arguments);
    put("WEBHOOK", r.webhook);
  }
}

}  // namespace sv
