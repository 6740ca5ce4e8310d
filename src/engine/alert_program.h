#pragma once
// What an alert hands the program it runs and the address it posts to: the rule's arguments as
// written, and the hit in SORVANTA_* variables. Nothing of the hit ever reaches the arguments,
// so a service text cannot change what is run.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/hit_stream.h"

namespace sv {

// The rule's argument text split at blanks; "..." or '...' keeps blanks inside one argument.
// Nothing is expanded: no variables, no globs, no backslash escapes.
std::vector<std::string> SplitArguments(const std::string& text);

// SORVANTA_FREQUENCY_HZ, _CHANNEL, _MODE, _SERVICE, _STRENGTH, _START, _DURATION_S, _AUDIO (the
// recording's full path at the hit's end, empty before then or without one). Values hold no NUL; the service is UTF-8.
std::vector<std::pair<std::string, std::string>> AlertEnvironment(const HitEvent& event,
                                                                  const std::filesystem::path& recordings,
                                                                  int utcOffsetMinutes);

// The text of a desktop notification: its title and the hit line with the service.
struct AlertText {
  std::string title;
  std::string body;
};
AlertText NotificationText(const std::string& ruleName, const HitEvent& event);

}  // namespace sv
