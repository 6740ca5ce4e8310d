// The stream of hits: listeners told in order, a registration that ends with its holder, a
// listener that cancels another while told, and the recording's name asked at both ends.

#include "engine/hit_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

TEST(HitStream, ListenersAreToldInOrderUntilTheirRegistrationGoes) {
  HitStream stream;
  std::vector<std::string> told;
  HitEvent event;
  event.hit.serial = 7;
  {
    auto first = stream.Listen([&](const HitEvent& e) { told.push_back("first " + std::to_string(e.hit.serial)); });
    auto second = stream.Listen([&](const HitEvent&) { told.push_back("second"); });
    stream.Announce(event);
    first.Cancel();
    stream.Announce(event);
    auto moved = std::move(second);
    stream.Announce(event);
  }
  stream.Announce(event);
  EXPECT_EQ(told, (std::vector<std::string>{"first 7", "second", "second", "second"}));
  EXPECT_EQ(stream.ListenerCount(), 0u);
}

TEST(HitStream, ACancelWhileToldTakesEffectAtOnceAndARegistrationMayOutliveTheStream) {
  std::optional<HitStream> stream{std::in_place};
  std::vector<std::string> told;
  HitStream::Registration second;
  auto first = stream->Listen([&](const HitEvent&) {
    told.push_back("first");
    second.Cancel();
  });
  second = stream->Listen([&](const HitEvent&) { told.push_back("second"); });
  stream->Announce({});
  EXPECT_EQ(told, (std::vector<std::string>{"first"}));
  stream.reset();
  first.Cancel();  // the stream is gone: nothing to drop, nothing touched
}

// A hit through the engine's tracker: begin, a hold, the end, with the namer's answer as the
// events' recording name and the tuning as it stood at the hit.
TEST_F(EngineTest, TheTrackerAnnouncesEachHitsBeginHoldAndEnd) {
  std::vector<HitEvent> events;
  auto registration = engine.hitStream.Listen([&](const HitEvent& e) { events.push_back(e); });
  std::vector<HitPhase> asked;
  engine.hitStream.SetAudioNamer([&](const HitRecord& hit, HitPhase phase) {
    asked.push_back(phase);
    return phase == HitPhase::End ? std::string{} : "ch" + std::to_string(hit.channel) + ".opus";
  });
  app.Cur.Channel = 12;
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  app.TunedAt = host.Elapsed();
  host.Advance(3s);
  app.SignalLevel = 4;
  engine.hits.Begin();
  host.Advance(1s);
  app.SignalLevel = 9;
  engine.hits.Hold();
  app.SignalLevel = 2;
  host.Advance(1s);
  engine.hits.End();

  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].phase, HitPhase::Begin);
  EXPECT_EQ(events[1].phase, HitPhase::Update);
  EXPECT_EQ(events[2].phase, HitPhase::End);
  for (const HitEvent& e : events) {
    EXPECT_EQ(e.hit.serial, 1u);
    EXPECT_EQ(e.hit.channel, 12);
    EXPECT_EQ(e.hit.FreqHz(), 146520000);
    EXPECT_EQ(host.Elapsed() - e.hit.tunedAt, 5s) << "the tune went out 3 s before the hit";
  }
  EXPECT_EQ(events[0].hit.audio, "ch12.opus");
  EXPECT_EQ(events[1].hit.audio, "ch12.opus");
  EXPECT_EQ(events[2].hit.audio, "") << "a recording that could not be made is no longer named";
  EXPECT_EQ(events[0].hit.strongest, 4);
  EXPECT_EQ(events[2].hit.strongest, 9) << "the strongest pass is kept, not the last";
  EXPECT_EQ(events[1].held, 1s);
  EXPECT_EQ(events[2].held, 2s);
  EXPECT_EQ(asked, (std::vector<HitPhase>{HitPhase::Begin, HitPhase::End}));
}

}  // namespace
}  // namespace sv::testing
