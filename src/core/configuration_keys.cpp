#include "core/configuration_keys.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/number_format.h"
#include "platform/profile.h"

namespace sv {

namespace {

std::int32_t TextAsNumber(const std::string& text) {
  const double value = LeadingNumber(text);
  const double lo = std::numeric_limits<std::int32_t>::min();
  const double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(RoundHalfEven(std::clamp(value, lo, hi)));
}

// A value is one line of the file: a line break typed or read into a name is left out rather
// than making the whole write fail.
std::string OneLine(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

// Values that do not fit their field are brought into its range, so a damaged file can never
// stop the start; the choices a dialog offers are enforced where the program relies on them.
long long Corrected(const ConfigKey& k, long long v) {
  switch (k.rule) {
    case KeyRule::InRange: return v >= k.lo && v <= k.hi ? v : k.def;
    case KeyRule::Clamped: return std::clamp(v, k.lo, k.hi);
    case KeyRule::Switch: return v != 0 ? k.hi : 0;
    case KeyRule::Flag: return v != 0 ? -1 : 0;
    case KeyRule::Text:
    case KeyRule::Number:
    case KeyRule::Rows: break;
  }
  return v;
}

int IntDefault(long long def) {
  return static_cast<int>(std::clamp<long long>(def, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

ConfigKey Named(std::string section, std::string key, KeyRule rule) {
  ConfigKey k;
  k.section = std::move(section);
  k.key = std::move(key);
  k.rule = rule;
  return k;
}

}  // namespace

ConfigKey IntKey(std::string section, std::string key, KeyRule rule, long long def, long long lo, long long hi,
                 IntField field) {
  ConfigKey k = Named(std::move(section), std::move(key), rule);
  k.def = def;
  k.lo = lo;
  k.hi = hi;
  k.number = std::move(field);
  return k;
}

ConfigKey TextKey(std::string section, std::string key, std::string def, std::size_t buffer, TextField field) {
  ConfigKey k = Named(std::move(section), std::move(key), KeyRule::Text);
  k.textDef = std::move(def);
  k.textBuffer = buffer;
  k.text = std::move(field);
  return k;
}

ConfigKey NumberKey(std::string section, std::string key, std::string def, IntField field) {
  // The buffer of the frequency limits and the spectrum's start: at most 19 characters.
  constexpr std::size_t kNumberBuffer = 20;
  ConfigKey k = Named(std::move(section), std::move(key), KeyRule::Number);
  k.textDef = std::move(def);
  k.textBuffer = kNumberBuffer;
  k.number = std::move(field);
  return k;
}

ConfigKey RowsKey(std::function<std::vector<ConfigKey>()> rows) {
  ConfigKey k;
  k.rule = KeyRule::Rows;
  k.rows = std::move(rows);
  return k;
}

std::vector<ConfigKey> Expanded(const std::vector<ConfigKey>& keys) {
  std::vector<ConfigKey> all;
  all.reserve(keys.size());
  for (const ConfigKey& k : keys) {
    if (k.rule != KeyRule::Rows) {
      all.push_back(k);
      continue;
    }
    for (ConfigKey& row : Expanded(k.rows())) all.push_back(std::move(row));
  }
  return all;
}

void ReadKeys(const ProfileSnapshot& ini, const std::vector<ConfigKey>& keys) {
  for (const ConfigKey& k : keys) {
    if (k.found && ini.Has(k.section, k.key)) k.found();
    switch (k.rule) {
      case KeyRule::Rows: ReadKeys(ini, k.rows()); break;
      case KeyRule::Text: k.text.set(ini.GetString(k.section, k.key, k.textDef, k.textBuffer)); break;
      case KeyRule::Number: k.number.set(TextAsNumber(ini.GetString(k.section, k.key, k.textDef, k.textBuffer))); break;
      default: k.number.set(Corrected(k, ini.GetInt(k.section, k.key, IntDefault(k.def)))); break;
    }
  }
}

std::vector<ProfileEntry> KeyEntries(const std::vector<ConfigKey>& keys) {
  std::vector<ProfileEntry> entries;
  entries.reserve(keys.size());
  for (const ConfigKey& k : keys) {
    if (k.readOnly || (k.written && !k.written())) continue;
    if (k.rule == KeyRule::Rows) {
      AppendMoved(entries, KeyEntries(k.rows()));
      continue;
    }
    std::string value;
    switch (k.rule) {
      case KeyRule::Text: value = OneLine(k.text.get()); break;
      case KeyRule::Flag: value = k.number.get() != 0 ? "True" : "False"; break;
      default: value = std::to_string(k.number.get()); break;
    }
    entries.push_back({k.section, k.key, IniValueText(std::move(value))});
  }
  return entries;
}

std::string IniValueText(std::string value) {
  if (value == "False") return "0";
  if (value == "True") return "1";
  return value;
}

}  // namespace sv
