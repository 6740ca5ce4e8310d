#pragma once
// Which alert rules a hit fires: the rules' lists read once, matched against each hit, and one
// alert per rule per channel within the rule's limit. Plain values: the actions are elsewhere.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/alert_settings.h"
#include "engine/hit_stream.h"

namespace sv {

// "12, 20-29": inclusive channel ranges; nothing for a list that does not read.
std::optional<std::vector<std::pair<int, int>>> ParseChannelList(const std::string& text, std::string& why);
// "146.52, 162.4-162.55" in megahertz: inclusive ranges in hertz.
std::optional<std::vector<std::pair<std::int64_t, std::int64_t>>> ParseFrequencyList(const std::string& text,
                                                                                     std::string& why);
// Megahertz text as hertz (the one place this conversion is made here), nothing when it is not
// a plain positive number.
std::optional<std::int64_t> MhzTextToHz(const std::string& text);

struct CompiledRule {
  AlertRule rule;
  std::vector<std::pair<int, int>> channels;
  std::vector<std::pair<std::int64_t, std::int64_t>> frequencies;
  std::vector<std::string> words;  // lower case
  std::string error;               // the rule does not read: it never fires
};

CompiledRule CompileRule(const AlertRule& rule);
// Whether the hit is one the rule names (its hours checked against the hit's local start).
bool RuleMatches(const CompiledRule& rule, const HitRecord& hit);

class AlertPlanner {
 public:
  // Clears what was fired: rules are matched by their place in the list.
  void SetRules(const std::vector<AlertRule>& rules);
  const std::vector<CompiledRule>& Rules() const { return rules_; }

  // The rules that fire on this event, in order: at a Begin for rules that fire at the beginning,
  // at an End for those that wait for it; never at an Update. `now` is the host's monotonic clock.
  std::vector<std::size_t> Due(const HitEvent& event, std::chrono::milliseconds now);

 private:
  std::vector<CompiledRule> rules_;
  // (rule, channel, frequency for a hit without a channel) -> when it last fired.
  std::map<std::tuple<std::size_t, int, std::int64_t>, std::chrono::milliseconds> fired_;
};

}  // namespace sv
