// What the publisher hands the broker's client: availability and discovery on connecting, state
// on change at a bounded rate, hits (kept while the broker is away, boundedly), and one log line
// each way for an outage.

#include "remote/mqtt_publisher.h"

#include <gtest/gtest.h>

#include "app/remote_parts.h"
#include "test_host.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

// Stands in for the broker's client. While down it records nothing and returns false, which tells
// the publisher that the message was not taken.
struct Outlet : MqttOutlet {
  std::vector<MqttMessage> sent;
  bool up = true;
  bool Publish(const MqttMessage& m) override {
    if (up) sent.push_back(m);
    return up;
  }
  std::vector<std::string> Topics() const {
    std::vector<std::string> t;
    for (const auto& m : sent) t.push_back(m.topic);
    return t;
  }
};

// Discovery is off unless asked for, so that connecting sends just availability and state and the
// tests can count messages.
MqttSettings Settings(bool discovery = false) {
  MqttSettings s;
  s.host = "127.0.0.1";
  s.station = "rx1";
  s.haDiscovery = discovery;
  return s;
}

// The serial ends up in the published id after the run's name, as in "run-7", so a test can tell
// which hit it sees.
HitEvent Hit(HitPhase phase, std::uint64_t serial) {
  HitEvent e;
  e.phase = phase;
  e.hit.serial = serial;
  e.hit.channel = 1;
  return e;
}

TEST(MqttPublisher, ConnectingSaysOnlineThenTheStateAndStateChangesAreRateLimited) {
  TestHost host;
  App app(host);
  Outlet outlet;
  MqttPublisher p(MqttPublisherPartsOf(app), Settings(), "run");
  // The outlet must be set before Connected, which publishes at once.
  p.SetOutlet(&outlet);
  p.Connected();
  ASSERT_EQ(outlet.Topics(), (std::vector<std::string>{"sorvanta/rx1/availability", "sorvanta/rx1/state"}));
  EXPECT_EQ(outlet.sent[0].payload, "online");
  EXPECT_TRUE(outlet.sent[0].retain);
  EXPECT_TRUE(outlet.sent[1].retain);
  // Tick sends the state only when it differs from the last one sent.
  p.Tick();
  EXPECT_EQ(outlet.sent.size(), 2u) << "unchanged: nothing";
  app.SignalLevel = 5;
  host.Advance(100ms);
  p.Tick();
  EXPECT_EQ(outlet.sent.size(), 2u) << "too soon after the last";
  // The change held back above is not lost: the first Tick after the interval sends it, with the
  // signal level now in the payload.
  host.Advance(MqttPublisher::kStateInterval);
  p.Tick();
  ASSERT_EQ(outlet.sent.size(), 3u);
  EXPECT_NE(outlet.sent[2].payload.find("\"signal\":5"), std::string::npos);
  EXPECT_TRUE(app.MessageLines[0].ends_with(":MQTT broker 127.0.0.1:1883 connected as sorvanta/rx1")) << app.MessageLines[0];
}

TEST(MqttPublisher, HitsHeardWhileTheBrokerIsAwayFollowWhenItIsBackAndTheOutageIsTwoLines) {
  TestHost host;
  App app(host);
  Outlet outlet;
  MqttPublisher p(MqttPublisherPartsOf(app), Settings(), "run");
  p.SetOutlet(&outlet);
  p.Connected();
  p.Hear(Hit(HitPhase::Begin, 1));
  p.Hear(Hit(HitPhase::Update, 1));
  ASSERT_EQ(outlet.sent.back().topic, "sorvanta/rx1/hit");
  // Cleared so that the hits counted later are only those sent after the outage.
  outlet.sent.clear();
  outlet.up = false;
  p.Disconnected();
  // Said twice to show that a repeated disconnect adds no second log line.
  p.Disconnected();
  // Serials start at 2 and there are five more than fit, so 2 to 6 are pushed out and 7 is the
  // oldest kept.
  for (std::uint64_t n = 2; n < 2 + MqttPublisher::kMaxBacklog + 5; ++n) p.Hear(Hit(HitPhase::End, n));
  EXPECT_EQ(p.Backlog(), MqttPublisher::kMaxBacklog) << "bounded: the oldest went";
  // The outlet has to accept messages before Connected is called, as that call empties the backlog
  // into it.
  outlet.up = true;
  p.Connected();
  EXPECT_EQ(p.Backlog(), 0u);
  std::vector<std::string> hits;
  // Reconnecting sends other topics as well, so the hits are picked out; their order is kept.
  for (const auto& m : outlet.sent)
    if (m.topic == "sorvanta/rx1/hit") hits.push_back(m.payload);
  ASSERT_EQ(hits.size(), MqttPublisher::kMaxBacklog);
  EXPECT_NE(hits.front().find("\"id\":\"run-7\""), std::string::npos) << hits.front();
  int lost = 0, again = 0;
  for (const auto& line : app.MessageLines) {
    lost += line.find("lost: publishing again when it is back") != std::string::npos;
    again += line.find("reached again") != std::string::npos;
  }
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(again, 1);
}

TEST(MqttPublisher, ABrokerNotReachedAtStartIsSaidOnce) {
  TestHost host;
  App app(host);
  Outlet outlet;
  MqttPublisher p(MqttPublisherPartsOf(app), Settings(), "run");
  p.SetOutlet(&outlet);
  // Counts over the whole log, so a repeated line would show as 2.
  auto said = [&] {
    int n = 0;
    for (const auto& line : app.MessageLines) n += line.find("not reached: trying again with back-off") != std::string::npos;
    return n;
  };
  p.Tick();
  // The test clock moves only by Advance, so the limit can be tried to the millisecond: silent 1
  // ms before it, said when it is reached.
  host.Advance(MqttPublisher::kFirstContactPatience - 1ms);
  p.Tick();
  EXPECT_EQ(said(), 0) << "patience for a broker that answers in a moment";
  host.Advance(1ms);
  p.Tick();
  // A further minute without contact must not repeat the line.
  host.Advance(60s);
  p.Tick();
  EXPECT_EQ(said(), 1);
  // Connected was never called, so Tick must not have published any state.
  EXPECT_TRUE(outlet.sent.empty());
}

TEST(MqttPublisher, DiscoveryNamesFourSensorsOfTheStation) {
  TestHost host;
  App app(host);
  Outlet outlet;
  MqttPublisher p(MqttPublisherPartsOf(app), Settings(true), "run");
  p.SetOutlet(&outlet);
  p.Connected();
  std::vector<std::string> config;
  for (const auto& m : outlet.sent)
    if (m.topic.starts_with("homeassistant/")) {
      config.push_back(m.topic);
      // Retained, so a subscriber that comes later still gets the sensor's description.
      EXPECT_TRUE(m.retain);
      EXPECT_NE(m.payload.find("\"availability_topic\":\"sorvanta/rx1/availability\""), std::string::npos);
    }
  // Comparing whole lists fixes the number and the order of the sensors, not just their presence.
  EXPECT_EQ(config, (std::vector<std::string>{"homeassistant/sensor/sorvanta_rx1/frequency/config",
                                              "homeassistant/sensor/sorvanta_rx1/signal/config",
                                              "homeassistant/sensor/sorvanta_rx1/operation/config",
                                              "homeassistant/sensor/sorvanta_rx1/last_hit/config"}));
}

}  // namespace
}  // namespace sv::testing
