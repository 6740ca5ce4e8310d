#include "core/alert_settings.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

namespace sv {

namespace {

constexpr const char* kSection = "Alerts";
constexpr std::size_t kTextSize = 1024;

std::string Key(std::size_t n, const char* field) { return fmt::format("RULE{}_{}", n + 1, field); }

// The rows of rule n, in the order they are written.
std::vector<ConfigKey> RuleKeys(std::size_t n, AlertRule& r) {
  const AlertRule d;
  using enum KeyRule;
  auto text = [&](const char* field, std::string def, std::string& value) {
    return TextKey(kSection, Key(n, field), std::move(def), kTextSize, BindText(value));
  };
  auto number = [&](const char* field, auto& value, int def, int lo, int hi) {
    return IntKey(kSection, Key(n, field), InRange, def, lo, hi, BindInt(value));
  };
  return {
      text("NAME", d.name, r.name),
      number("ENABLED", r.enabled, 1, 0, 1),
      text("CHANNELS", "", r.channels),
      text("FREQUENCIES", "", r.frequencies),
      text("WORDS", "", r.words),
      number("STRENGTH", r.minStrength, 0, 0, 255),
      number("FROM", r.fromHour, 0, 0, 24),
      number("TO", r.toHour, 24, 0, 24),
      number("AT_END", r.atEnd, 0, 0, 1),
      number("LIMIT", r.limitSeconds, 60, 0, 86400),
      number("NOTIFY", r.notify, 1, 0, 1),
      text("SOUND", "", r.sound),
      text("PROGRAM", "", r.program),
      text("ARGUMENTS", "", r.arguments),
      text("WEBHOOK", "", r.webhook),
  };
}

}  // namespace

std::vector<ConfigKey> AlertKeys(AlertSettings& s) {
  using enum KeyRule;
  // The file's count says how many rules follow; below 0, or none, means the section is not there.
  IntField count{[&s] { return static_cast<long long>(std::min<std::size_t>(s.rules.size(), kMaxAlertRules)); },
                 [&s](long long stated) {
                   s.inFile = stated >= 0;
                   s.rules.assign(static_cast<std::size_t>(std::max(stated, 0LL)), AlertRule{});
                 }};
  std::vector<ConfigKey> keys = {
      IntKey(kSection, "COUNT", Clamped, -1, -1, kMaxAlertRules, std::move(count)),
      IntKey(kSection, "PROGRAM_LIMIT", InRange, 30, 1, 3600, BindInt(s.programLimitSeconds)),
      RowsKey([&s] {
        std::vector<ConfigKey> rows;
        const std::size_t count = std::min<std::size_t>(s.rules.size(), kMaxAlertRules);
        for (std::size_t n = 0; n < count; ++n) {
          AppendMoved(rows, RuleKeys(n, s.rules[n]));
        }
        return rows;
      }),
  };
  for (ConfigKey& k : keys) k.written = [&s] { return s.inFile || !s.rules.empty(); };
  return keys;
}

AlertSettings ReadAlertSettings(const ProfileSnapshot& ini) {
  AlertSettings settings;
  ReadKeys(ini, AlertKeys(settings));
  return settings;
}

void AppendAlertEntries(const AlertSettings& settings, std::vector<ProfileEntry>& entries) {
  AlertSettings s = settings;
  AppendMoved(entries, KeyEntries(AlertKeys(s)));
}

}  // namespace sv
