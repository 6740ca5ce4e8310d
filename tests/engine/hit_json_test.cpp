// The hit and the state as the network reads them: the hit log's fields, one id for a hit's two
// messages, and the receiver's state.

#include "engine/hit_json.h"

#include <gtest/gtest.h>

#include "test_host.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

HitEvent Event(HitPhase phase) {
  HitEvent e;
  e.phase = phase;
  e.hit.start = DateTime{std::chrono::local_days{std::chrono::year{2027} / 1 / 3}} + 23h + 5min + 7s;
  e.hit.channel = 12;
  e.hit.freq = 14652000;
  e.hit.mode = 1;
  e.hit.strongest = 9;
  e.hit.service = "Caf\xE9 \"net\"";
  e.hit.serial = 7;
  e.held = 4250ms;
  return e;
}

TEST(HitJson, BeginAndEndShareTheirIdAndCarryTheHitLogsFields) {
  EXPECT_EQ(HitJson(Event(HitPhase::Begin), "run", 60),
            R"({"event":"begin","id":"run-7","start":"2027-01-03T23:05:07+01:00","channel":12,)"
            R"("frequency_hz":146520000,"mode":"FM","service":"Café \"net\""})");
  HitEvent end = Event(HitPhase::End);
  EXPECT_EQ(HitJson(end, "run", 0),
            R"({"event":"end","id":"run-7","start":"2027-01-03T23:05:07+00:00","channel":12,)"
            R"("frequency_hz":146520000,"mode":"FM","service":"Café \"net\"","duration_s":4.3,"strongest":9,"audio":null})");
  end.hit.audio = "2027-01-03/ch012.ogg";
  EXPECT_NE(HitJson(end, "run", 0).find(R"("audio":"2027-01-03/ch012.ogg")"), std::string::npos);
}

// The web page's entries keep the form the page has always read: the hit's number as id, every
// field at every event, the duration to a tenth as the held time rounds, and "ended". A service
// stored in the files' Windows-1252 reads as the listener typed it, as in every other message.
TEST(HitJson, AnEntryOfThePagesListHasEveryFieldAtEveryEvent) {
  const struct {
    HitPhase phase;
    std::chrono::milliseconds held;
    const char* audio;
    const char* json;
  } cases[] = {
      {HitPhase::Update, 4250ms, "",
       R"({"id":7,"start":"2027-01-03T23:05:07+01:00","duration_s":4.2,"channel":12,"frequency_hz":146520000,)"
       R"("mode":"FM","strongest":9,"service":"Café \"net\"","audio":"","ended":false})"},
      {HitPhase::Begin, 0ms, "",
       R"({"id":7,"start":"2027-01-03T23:05:07+01:00","duration_s":0.0,"channel":12,"frequency_hz":146520000,)"
       R"("mode":"FM","strongest":9,"service":"Café \"net\"","audio":"","ended":false})"},
      {HitPhase::End, 4260ms, "2027-01-03/ch012.ogg",
       R"({"id":7,"start":"2027-01-03T23:05:07+01:00","duration_s":4.3,"channel":12,"frequency_hz":146520000,)"
       R"("mode":"FM","strongest":9,"service":"Café \"net\"","audio":"2027-01-03/ch012.ogg","ended":true})"},
  };
  for (const auto& c : cases) {
    HitEvent e = Event(c.phase);
    e.held = c.held;
    e.hit.audio = c.audio;
    EXPECT_EQ(HitJson(e, {HitJsonForm::Entry, "run", 60}), c.json);
  }
}

TEST(HitJson, TheStateNamesTheOperationAndTheRadio) {
  TestHost host;
  App app(host);
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 4;
  app.Cur.Channel = 3;
  app.SignalLevel = 11;
  app.Queue.LoopRequest = RequestCode::Scan;
  app.SelectedRadio().Name = RadioProfile::PadName("Shack");
  app.SelectedRadio().Protocol = Protocol::Kenwood;
  EXPECT_EQ(StateJson(CurrentState(app)), R"({"frequency_hz":146520000,"mode":"AM","channel":3,"signal":11,)"
                                          R"("operation":"scan","radio":{"name":"Shack","protocol":"KENWOOD"}})");
  const struct {
    RequestCode code;
    const char* name;
  } ops[] = {{RequestCode::Manual, "manual"}, {RequestCode::Scan, "scan"},       {RequestCode::Search, "search"},
             {RequestCode::LoadAll, "load_all"}, {RequestCode::SetAll, "set_all"}, {RequestCode::Tune, "manual"}};
  for (const auto& op : ops) EXPECT_EQ(OperationName(op.code), op.name);
}

}  // namespace
}  // namespace sv::testing
