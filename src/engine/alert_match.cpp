/*
 * Decides which alert rules fire for a hit, in two stages. SetRules compiles the rules' texts into
 * number ranges and lower-case words; Due then tests events against them with RuleMatches and
 * holds back repeats through a map of last firing times. That map's keys are positions in the
 * compiled list, so the two must change together. A rule that fails to parse keeps its place, with
 * its error.
 */
#include "engine/alert_match.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/records.h"

namespace sv {

namespace {

// The remembered alerts are bounded: a search that hits every step of a band cannot grow them
// without end. Past this many, the ones whose limit has run out are forgotten.
constexpr std::size_t kMaxRemembered = 4096;

// Runs of separators give no empty items. A blank separates too, so a range must be written closed
// up: "20 - 29" becomes three items, and the lone dash is then refused.
std::vector<std::string> Items(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  for (const char c : text) {
    if (c == ',' || c == ' ' || c == '\t' || c == ';') {
      if (!item.empty()) out.push_back(std::move(item));
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) out.push_back(std::move(item));
  return out;
}

// The whole text must be the number: "12a" stops early and is refused, as are empty text, a
// negative value and one too big for int.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// "a-b" split at the dash between two values; "a" as a range of one.
std::optional<std::pair<std::string, std::string>> RangeParts(const std::string& item) {
  const auto dash = item.find('-', 1);
  if (dash == std::string::npos) return std::pair{item, item};
  return std::pair{item.substr(0, dash), item.substr(dash + 1)};
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<std::int64_t> MhzTextToHz(const std::string& text) {
  // This filter keeps out what strtod would also accept: signs, exponents, hexadecimal, "inf". A
  // second point, as in "1.2.3", passes it and is caught by the end check.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double mhz = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(mhz) || mhz <= 0 || mhz > 100000) return std::nullopt;
  // Rounded because the product can fall just short of a whole hertz, which a plain cast would cut
  // to the one below.
  return static_cast<std::int64_t>(std::nearbyint(mhz * 1e6));
}

std::optional<std::vector<std::pair<int, int>>> ParseChannelList(const std::string& text, std::string& why) {
  std::vector<std::pair<int, int>> out;
  for (const std::string& item : Items(text)) {
    const auto parts = RangeParts(item);
    const auto lo = parts ? WholeNumber(parts->first) : std::nullopt;
    const auto hi = parts ? WholeNumber(parts->second) : std::nullopt;
    if (!lo || !hi || *lo > *hi || *hi >= kChannelCount) {
      why = "channels: '" + item + "' is not a channel or a range of channels (0-" + std::to_string(kChannelCount - 1) + ")";
      return std::nullopt;
    }
    out.emplace_back(*lo, *hi);
  }
  return out;
}

std::optional<std::vector<std::pair<std::int64_t, std::int64_t>>> ParseFrequencyList(const std::string& text,
                                                                                     std::string& why) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  for (const std::string& item : Items(text)) {
    const auto parts = RangeParts(item);
    const auto lo = parts ? MhzTextToHz(parts->first) : std::nullopt;
    const auto hi = parts ? MhzTextToHz(parts->second) : std::nullopt;
    if (!lo || !hi || *lo > *hi) {
      why = "frequencies: '" + item + "' is not megahertz or a range of megahertz";
      return std::nullopt;
    }
    out.emplace_back(*lo, *hi);
  }
  return out;
}

CompiledRule CompileRule(const AlertRule& rule) {
  CompiledRule c;
  c.rule = rule;
  if (auto channels = ParseChannelList(rule.channels, c.error)) c.channels = std::move(*channels);
  if (!c.error.empty()) return c;
  if (auto freqs = ParseFrequencyList(rule.frequencies, c.error)) c.frequencies = std::move(*freqs);
  if (!c.error.empty()) return c;
  for (const std::string& word : Items(rule.words)) c.words.push_back(Lower(word));
  return c;
}

// Every criterion must pass, and an empty list passes any hit. Within one list a single match is
// enough: the words "fire dept" accept a service containing either, in any case and even inside a
// longer word.
bool RuleMatches(const CompiledRule& c, const HitRecord& hit) {
  if (!c.error.empty() || !c.rule.enabled) return false;
  if (!c.channels.empty() &&
      std::none_of(c.channels.begin(), c.channels.end(),
                   [&](const auto& r) { return hit.channel >= r.first && hit.channel <= r.second; }))
    return false;
  const std::int64_t hz = hit.FreqHz();
  if (!c.frequencies.empty() &&
      std::none_of(c.frequencies.begin(), c.frequencies.end(), [&](const auto& r) { return hz >= r.first && hz <= r.second; }))
    return false;
  if (!c.words.empty()) {
    const std::string service = Lower(hit.service);
    if (std::none_of(c.words.begin(), c.words.end(),
                     [&](const std::string& w) { return service.find(w) != std::string::npos; }))
      return false;
  }
  if (hit.strongest < c.rule.minStrength) return false;
  const int from = c.rule.fromHour, to = c.rule.toHour;
  if (from != to && !(from == 0 && to == 24)) {
    const auto day = std::chrono::floor<std::chrono::days>(hit.start);
    const int hour = static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(hit.start - day).count());
    // The end hour is exclusive. From 8 to 17 takes hours 8 to 16; from 22 to 6 wraps past
    // midnight, so 23 and 5 pass and 6 does not.
    const bool inside = from < to ? hour >= from && hour < to : hour >= from || hour < to;
    if (!inside) return false;
  }
  return true;
}

void AlertPlanner::SetRules(const std::vector<AlertRule>& rules) {
  rules_.clear();
  for (const AlertRule& rule : rules) rules_.push_back(CompileRule(rule));
  fired_.clear();
}

std::vector<std::size_t> AlertPlanner::Due(const HitEvent& event, std::chrono::milliseconds now) {
  std::vector<std::size_t> due;
  if (event.phase == HitPhase::Update) return due;
  const HitRecord& hit = event.hit;
  for (std::size_t n = 0; n < rules_.size(); ++n) {
    const CompiledRule& c = rules_[n];
    if (c.rule.atEnd != (event.phase == HitPhase::End)) continue;
    // The strongest is known only at the end: a rule that fires at the beginning takes the
    // strength the hit began with.
    if (!RuleMatches(c, hit)) continue;
    // A hit on a channel is keyed by that channel, with 0 for the frequency; one with a negative
    // channel is told apart by its frequency, so each frequency gets its own limit.
    const auto key = std::tuple{n, hit.channel, hit.channel >= 0 ? std::int64_t{0} : hit.FreqHz()};
    const std::chrono::milliseconds limit = std::chrono::seconds(c.rule.limitSeconds);
    // With a limit of 30 s and a firing at 10000 ms, 39999 is held back and 40000 fires. Held-back
    // hits leave the stored time alone, so steady traffic cannot put off the next alert.
    if (const auto at = fired_.find(key); at != fired_.end() && now - at->second < limit) continue;
    fired_[key] = now;
    due.push_back(n);
  }
  if (fired_.size() > kMaxRemembered) {
    std::erase_if(fired_, [&](const auto& entry) {
      const auto limit = std::chrono::seconds(rules_[std::get<0>(entry.first)].rule.limitSeconds);
      return now - entry.second >= limit;
    });
    // All still within their limits: the oldest go first.
    while (fired_.size() > kMaxRemembered) {
      // Dropping an entry still within its limit lets that rule fire again early; that is the
      // price of the bound.
      auto oldest = std::min_element(fired_.begin(), fired_.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
      fired_.erase(oldest);
    }
  }
  return due;
}

}  // namespace sv
