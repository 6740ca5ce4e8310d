#pragma once
// What this receiver tells the broker: availability, its state when it changes (a few times a
// second at most), each hit's beginning and end, and Home Assistant's discovery. Plain C++: the
// client that speaks to the broker is handed the messages.

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/mqtt_settings.h"
#include "engine/hit_json.h"
#include "engine/hit_stream.h"
#include "platform/event_host.h"
#include "remote/mqtt_message.h"
#include "remote/mqtt_topics.h"

namespace sv {

// What the publisher reads of the program, and where it says what became of the broker.
struct MqttPublisherParts {
  EventHost& host;  // its clock, for the state's pace and the patience at start
  std::function<ReceiverState()> State;
  std::function<void(const std::string&)> LogMessage;
};

class MqttPublisher {
 public:
  static constexpr std::chrono::milliseconds kStateInterval{250};
  // Hits kept while the broker is away, sent when it is back; older ones go first.
  static constexpr std::size_t kMaxBacklog = 200;
  // A broker not reached by then at start is said once in the message log.
  static constexpr std::chrono::milliseconds kFirstContactPatience{5000};

  MqttPublisher(MqttPublisherParts parts, const MqttSettings& settings, std::string runId);

  void SetOutlet(MqttOutlet* outlet) { outlet_ = outlet; }
  const MqttTopics& Topics() const { return topics_; }
  std::string Broker() const;

  // The client's news, on the loop.
  void Connected();
  void Disconnected();
  bool IsConnected() const { return connected_; }

  void Hear(const HitEvent& event);
  // Publishes the state when it changed and the interval has passed since the last one; says
  // once when the broker has not been reached since the start.
  void Tick();
  std::size_t Backlog() const { return backlog_.size(); }

  std::function<int(DateTime)> utcOffsetMinutes = UtcOffsetMinutes;

 private:
  bool Send(const MqttMessage& message);
  void SendBacklog();

  MqttPublisherParts parts_;
  MqttSettings settings_;
  MqttTopics topics_;
  std::string runId_;
  MqttOutlet* outlet_ = nullptr;
  bool connected_ = false;
  bool everConnected_ = false;
  bool unreachedSaid_ = false;
  std::optional<std::chrono::milliseconds> firstTick_;
  std::optional<ReceiverState> published_;
  std::chrono::milliseconds lastState_{-1000000};
  std::deque<MqttMessage> backlog_;
};

// Home Assistant's MQTT discovery: one sensor each for the frequency, signal, operation and last
// hit, with this station's availability.
std::vector<MqttMessage> HaDiscoveryMessages(const MqttTopics& topics, const std::string& prefix,
                                             const std::string& station);

}  // namespace sv
