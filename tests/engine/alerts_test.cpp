// Alerts on the hit stream: the actions of the rules that fire, with the hit's text, environment
// and JSON; "Fire now" whatever the rule matches.

#include "engine/alerts.h"

#include <gtest/gtest.h>

#include "test_host.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

// Writes each action down as one line in the order it was called, so a test can check the order as
// well as the content.
struct RecordingActions : AlertActions {
  std::vector<std::string> done;
  void Notify(const AlertText& text) override { done.push_back("notify " + text.title + " | " + text.body); }
  void PlaySound(const std::string& sound) override { done.push_back("sound " + sound); }
  void RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::pair<std::string, std::string>>& environment) override {
    std::string line = "run " + program;
    // The brackets show where each argument begins and ends, so "on call" is seen to arrive as
    // one.
    for (const auto& a : arguments) line += " [" + a + "]";
    // Only these two variables are kept, so the expected lines do not depend on the rest of the
    // environment.
    for (const auto& [k, v] : environment)
      if (k == "SORVANTA_AUDIO" || k == "SORVANTA_CHANNEL") line += " " + k + "=" + v;
    done.push_back(line);
  }
  void PostWebhook(const std::string& url, const std::string& json) override { done.push_back("post " + url + " " + json); }
};

HitEvent Event(HitPhase phase, int channel) {
  HitEvent e;
  e.phase = phase;
  e.hit.start = DateTime{std::chrono::local_days{std::chrono::year{2027} / 1 / 3}} + 23h;
  e.hit.channel = channel;
  e.hit.freq = 14652000;
  e.hit.mode = 1;
  e.hit.strongest = 9;
  e.hit.serial = 3;
  // The recording's name is filled in only at the end of a hit.
  if (phase == HitPhase::End) e.hit.audio = "a/b.ogg";
  return e;
}

TEST(Alerts, TheRulesThatFireDoTheirActionsWithTheHit) {
  TestHost host;
  App app(host);
  AlertRule page;
  page.name = "Page";
  page.channels = "12";
  page.atEnd = true;
  // Switched off here because a rule notifies by default, as Bell does below without asking for
  // it.
  page.notify = false;
  page.program = "/bin/page";
  page.arguments = "-t 'on call'";
  AlertRule bell;
  bell.name = "Bell";
  bell.sound = "chime";
  bell.webhook = "http://127.0.0.1:9/h";
  app.Alerts.rules = {page, bell};
  Alerts alerts(app);
  alerts.runId = "r";
  alerts.recordings = "/rec";
  // A fixed offset keeps the result independent of the time zone of the machine running the test.
  alerts.utcOffsetMinutes = [](DateTime) { return 0; };
  RecordingActions actions;
  alerts.SetActions(&actions);
  alerts.Reload();

  alerts.Hear(Event(HitPhase::Begin, 12));
  alerts.Hear(Event(HitPhase::Update, 12));
  alerts.Hear(Event(HitPhase::End, 12));
  // Bell does three actions at the beginning and Page one at the end; the update adds none. A
  // wrong count must stop the test, because the lines below index into the list.
  ASSERT_EQ(actions.done.size(), 4u);
  EXPECT_EQ(actions.done[0], "notify Sorvanta: Bell | 23:00:00 ch 12 146.52000 MHz FM strength 9");
  EXPECT_EQ(actions.done[1], "sound chime");
  // The first 45 characters reach just past the event's value, which is enough to show the phase;
  // the full JSON has its own tests.
  EXPECT_EQ(actions.done[2].substr(0, 45), R"(post http://127.0.0.1:9/h {"event":"begin","i)");
  EXPECT_EQ(actions.done[3], "run /bin/page [-t] [on call] SORVANTA_CHANNEL=12 SORVANTA_AUDIO=/rec/a/b.ogg");

  actions.done.clear();
  host.Advance(10s);
  alerts.Hear(Event(HitPhase::Begin, 13));
  EXPECT_EQ(actions.done.size(), 3u) << "Bell on another channel; Page names channel 12 only";
  actions.done.clear();
  // Rule 0 is Page, which waits for the end of a hit on channel 12. A beginning on channel 99
  // fails both conditions, and Fire runs it all the same.
  alerts.Fire(0, Event(HitPhase::Begin, 99));
  ASSERT_EQ(actions.done.size(), 1u) << "Fire now runs the rule whatever it names";
  EXPECT_EQ(actions.done[0], "run /bin/page [-t] [on call] SORVANTA_CHANNEL=99 SORVANTA_AUDIO=");
}

TEST(Alerts, ARuleThatDoesNotReadIsSaidInTheLogAndNeverFires) {
  TestHost host;
  App app(host);
  AlertRule bad;
  bad.name = "Bad";
  // A range without its upper end cannot be read. The rule names no channel or word, so if this
  // text were ignored it would match the hit below.
  bad.frequencies = "146.52-";
  app.Alerts.rules = {bad};
  Alerts alerts(app);
  RecordingActions actions;
  alerts.SetActions(&actions);
  alerts.Reload();
  // Searched for within the line, since a log line also carries a date and time stamp.
  EXPECT_EQ(app.MessageLines[0].find("Alert rule Bad: frequencies: '146.52-'") != std::string::npos, true)
      << app.MessageLines[0];
  alerts.Hear(Event(HitPhase::Begin, 1));
  EXPECT_TRUE(actions.done.empty());
}

}  // namespace
}  // namespace sv::testing
