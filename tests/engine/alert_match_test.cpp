// Which hits an alert rule names, and how often it fires: lists read once, each side of a rule
// checked, hours wrapping past midnight, one alert per rule per channel within the limit.

#include "engine/alert_match.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using namespace std::chrono_literals;

HitRecord Hit(int channel, std::int32_t freq, std::string service = "", int strongest = 50, int hour = 12) {
  HitRecord h;
  // The extra half hour puts each hit inside its hour, so hour 17 means 17:30.
  h.start = DateTime{std::chrono::local_days{std::chrono::year{2027} / 1 / 3}} + std::chrono::hours(hour) + 30min;
  h.channel = channel;
  h.freq = freq;
  h.service = std::move(service);
  h.strongest = static_cast<std::uint8_t>(strongest);
  return h;
}

TEST(AlertMatch, ListsReadOrSayWhyNot) {
  std::string why;
  // A single number becomes a range with equal ends, and the ranges keep the order they were
  // written in: 5 stays last.
  EXPECT_EQ(*ParseChannelList("12, 20-29;5", why), (std::vector<std::pair<int, int>>{{12, 12}, {20, 29}, {5, 5}}));
  // Megahertz text comes out in hertz, while a hit's freq counts tens of hertz: 146.52 MHz is
  // 146520000 here and 14652000 in a hit.
  EXPECT_EQ(*ParseFrequencyList("146.52 162.4-162.55", why),
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{146520000, 146520000}, {162400000, 162550000}}));
  // Empty text is a list that was read and holds nothing, unlike text that cannot be read, which
  // gives no list at all.
  EXPECT_TRUE(ParseChannelList("", why)->empty());
  for (const char* bad : {"x", "29-20", "1000", "-3", "1-", "1.5"}) {
    // Cleared each time, so a message left by the previous entry cannot satisfy the check below.
    why.clear();
    EXPECT_FALSE(ParseChannelList(bad, why)) << bad;
    EXPECT_NE(why.find(bad), std::string::npos) << why;
  }
  for (const char* bad : {"abc", "162.55-162.4", "0", "1e3", "-146.5", "146.5-"}) {
    why.clear();
    EXPECT_FALSE(ParseFrequencyList(bad, why)) << bad;
  }
  // 146.5200014 MHz is 146520001.4 Hz, which rounds down.
  EXPECT_EQ(MhzTextToHz("146.5200014"), 146520001) << "to the nearest hertz";
}

TEST(AlertMatch, EachSideOfARuleNarrowsWhatMatches) {
  AlertRule r;
  r.channels = "10-19";
  r.frequencies = "154.0-155.0, 460.025";
  // One of the words is enough and case does not count: "ems tac" matches through EMS alone.
  r.words = "Fire EMS";
  // The minimum itself still matches: strength 30 passes and 29 does not.
  r.minStrength = 30;
  const CompiledRule c = CompileRule(r);
  // Stops the test here on an error, since a rule that does not read matches nothing and the false
  // cases below would pass for the wrong reason.
  ASSERT_EQ(c.error, "");
  const struct {
    HitRecord hit;
    bool matches;
  } cases[] = {
      {Hit(12, 15430000, "County FIRE dispatch"), true},
      {Hit(12, 46002500, "ems tac"), true},
      {Hit(9, 15430000, "Fire"), false},          // channel
      {Hit(12, 15600000, "Fire"), false},         // frequency
      {Hit(12, 46002600, "Fire"), false},         // a single frequency is that frequency
      {Hit(12, 15430000, "Police"), false},       // words
      {Hit(12, 15430000, "Fire", 29), false},     // strength
      {Hit(12, 15430000, "Fire", 30), true},
  };
  for (const auto& t : cases) EXPECT_EQ(RuleMatches(c, t.hit), t.matches) << t.hit.channel << " " << t.hit.freq << " " << t.hit.service;
  AlertRule open;
  EXPECT_TRUE(RuleMatches(CompileRule(open), Hit(0, 1))) << "an empty rule names every hit";
  open.enabled = false;
  EXPECT_FALSE(RuleMatches(CompileRule(open), Hit(0, 1)));
  AlertRule broken;
  broken.channels = "ten";
  EXPECT_NE(CompileRule(broken).error, "");
  EXPECT_FALSE(RuleMatches(CompileRule(broken), Hit(10, 1))) << "a rule that does not read never fires";
}

TEST(AlertMatch, HoursOfTheDayWrapPastMidnight) {
  // The first hour is included and the last is not: 8 to 17 takes 16:30 but not 17:30. When from
  // is later than to, the span runs over midnight, so 22 to 6 takes 23:30 and 2:30. Equal hours
  // such as 5 to 5 leave the whole day open.
  const struct {
    int from, to, hour;
    bool matches;
  } cases[] = {
      {0, 24, 3, true}, {8, 17, 8, true}, {8, 17, 16, true}, {8, 17, 17, false}, {8, 17, 7, false},
      {22, 6, 23, true}, {22, 6, 2, true}, {22, 6, 6, false}, {22, 6, 12, false}, {5, 5, 12, true},
  };
  for (const auto& t : cases) {
    AlertRule r;
    r.fromHour = t.from;
    r.toHour = t.to;
    EXPECT_EQ(RuleMatches(CompileRule(r), Hit(1, 1, "", 50, t.hour)), t.matches) << t.from << "-" << t.to << " at " << t.hour;
  }
}

TEST(AlertMatch, OneAlertPerRulePerChannelWithinTheLimit) {
  AlertRule begin;
  begin.limitSeconds = 60;
  AlertRule end = begin;
  end.atEnd = true;
  AlertPlanner planner;
  // Due answers with positions in this list, so 0 is the rule for the beginning of a hit and 1 the
  // one for its end.
  planner.SetRules({begin, end});
  // The time is handed in with each event, so a minute's limit is tested without waiting.
  auto due = [&](HitPhase phase, int channel, std::chrono::milliseconds now) {
    HitEvent e;
    e.phase = phase;
    e.hit = Hit(channel, 14652000);
    return planner.Due(e, now);
  };
  EXPECT_EQ(due(HitPhase::Begin, 5, 0s), std::vector<std::size_t>{0});
  EXPECT_TRUE(due(HitPhase::Update, 5, 1s).empty()) << "never on an update";
  // Each rule keeps its own limit: this one fires 2 s in although the other fired on the same
  // channel at 0 s.
  EXPECT_EQ(due(HitPhase::End, 5, 2s), std::vector<std::size_t>{1});
  EXPECT_TRUE(due(HitPhase::Begin, 5, 59s).empty()) << "the channel keeps hitting";
  EXPECT_EQ(due(HitPhase::Begin, 6, 59s), std::vector<std::size_t>{0}) << "another channel";
  // The minute counts from the alert at 0 s; the attempt held back at 59 s did not extend it.
  EXPECT_EQ(due(HitPhase::Begin, 5, 60s), std::vector<std::size_t>{0}) << "the limit has run out";
  // Without a fresh start the alert at 60 s would hold channel 5 back until 120 s.
  planner.SetRules({begin, end});
  EXPECT_EQ(due(HitPhase::Begin, 5, 61s), std::vector<std::size_t>{0}) << "new rules start afresh";
}

TEST(AlertMatch, ASearchHittingEveryStepIsRememberedBoundedly) {
  AlertRule r;
  r.limitSeconds = 3600;
  AlertPlanner planner;
  planner.SetRules({r});
  int fired = 0;
  for (int n = 0; n < 10000; ++n) {
    HitEvent e;
    // All these hits carry channel -1, so only the frequency can tell them apart. They fall within
    // 10 s under a limit of an hour, so any two sharing a key would lower the count.
    e.hit = Hit(-1, 14000000 + n);
    fired += static_cast<int>(planner.Due(e, std::chrono::milliseconds(n)).size());
  }
  EXPECT_EQ(fired, 10000) << "each frequency of a search is its own";
  HitEvent again;
  // The last frequency of the loop, heard again 2 ms after it fired.
  again.hit = Hit(-1, 14000000 + 9999);
  EXPECT_TRUE(planner.Due(again, 10001ms).empty()) << "the latest are still remembered";
}

}  // namespace
}  // namespace sv
