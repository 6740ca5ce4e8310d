#pragma once
// The alert rules of the [Alerts] section: what makes a hit matter, and what is done about it.
// The rules are kept as the listener typed them; the engine reads their lists when it matches.

#include <cstdint>
#include <string>
#include <vector>

#include "core/configuration_keys.h"
#include "platform/profile.h"

namespace sv {

struct AlertRule {
  std::string name = "New rule";
  bool enabled = true;
  // What matters. An empty list leaves that side open.
  std::string channels;     // "12, 20-29"
  std::string frequencies;  // megahertz: "146.52, 162.4-162.55"
  std::string words;        // any of these words in the service text, blank or comma separated
  int minStrength = 0;      // 0..255, the hit log's strongest
  int fromHour = 0;         // hours of the day, local time: from..to, wrapping past midnight;
  int toHour = 24;          // 0..24 whole day
  bool atEnd = false;       // fire at the hit's end, when its recording is done
  int limitSeconds = 60;    // one alert per rule per channel in this time
  // What happens.
  bool notify = true;
  std::string sound;        // "" none, "chime" the built-in one, else a sound file
  std::string program;      // run without a shell: the program ...
  std::string arguments;    // ... and its arguments, split at blanks ("..." keeps blanks)
  std::string webhook;      // http:// or https:// address the hit is posted to
};

inline constexpr int kMaxAlertRules = 64;

struct AlertSettings {
  std::vector<AlertRule> rules;
  // How long a rule's program may run before it is ended (PROGRAM_LIMIT, seconds).
  int programLimitSeconds = 30;
  // The section is in the file, or the rules were edited: the exit writes it. A configuration
  // that never had rules gains no section.
  bool inFile = false;
};

// The section's rows: COUNT, PROGRAM_LIMIT, then RULEn_... for each rule. A count beyond
// kMaxAlertRules reads that many; a field outside its range reads as its default.
std::vector<ConfigKey> AlertKeys(AlertSettings& settings);
// The section alone, by its rows; its entries appended to `entries`.
AlertSettings ReadAlertSettings(const ProfileSnapshot& ini);
void AppendAlertEntries(const AlertSettings& settings, std::vector<ProfileEntry>& entries);

}  // namespace sv
