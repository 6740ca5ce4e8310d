/*
 * Publishes availability, state, hits and discovery messages through the outlet it is given.
 * Connected and Disconnected switch connected_, which Tick, Hear and SendBacklog consult before
 * sending. Hits that cannot go out wait in backlog_ in order, while the state is not queued: only
 * its latest value is sent. A message counts as delivered once the outlet has taken it.
 */
#include "remote/mqtt_publisher.h"

#include "platform/json_text.h"

namespace sv {

MqttPublisher::MqttPublisher(MqttPublisherParts parts, const MqttSettings& settings, std::string runId)
    : parts_(std::move(parts)),
      settings_(settings),
      topics_(settings.prefix, settings.station),
      runId_(std::move(runId)) {}

std::string MqttPublisher::Broker() const {
  // Only an IPv6 address has a colon in it, and it needs brackets to keep the port apart: "::1"
  // with port 1883 gives "[::1]:1883".
  const bool v6 = settings_.host.find(':') != std::string::npos;
  return (v6 ? "[" + settings_.host + "]" : settings_.host) + ":" + std::to_string(settings_.port);
}

bool MqttPublisher::Send(const MqttMessage& message) { return outlet_ != nullptr && outlet_->Publish(message); }

void MqttPublisher::Connected() {
  if (connected_) return;
  connected_ = true;
  if (everConnected_)
    parts_.LogMessage("MQTT broker " + Broker() + " reached again");
  else
    parts_.LogMessage("MQTT broker " + Broker() + " connected as " + topics_.base);
  everConnected_ = true;
  // Retained, so clients that subscribe later still learn that the station is online.
  Send({topics_.availability, kMqttOnline, true, 1});
  if (settings_.haDiscovery)
    for (const MqttMessage& m : HaDiscoveryMessages(topics_, settings_.prefix, settings_.station)) Send(m);
  // Forgets the last state sent, so Tick publishes it again even if nothing changed while the
  // broker was away. If the last one went out under kStateInterval ago, a later Tick does it.
  published_.reset();
  Tick();
  SendBacklog();
}

void MqttPublisher::Disconnected() {
  if (!connected_) return;
  connected_ = false;
  parts_.LogMessage("MQTT broker " + Broker() + " lost: publishing again when it is back");
}

void MqttPublisher::SendBacklog() {
  while (connected_ && !backlog_.empty()) {
    // A hit leaves the queue only after it was taken; a failed send keeps it in front for the next
    // attempt.
    if (!Send(backlog_.front())) return;
    backlog_.pop_front();
  }
}

void MqttPublisher::Hear(const HitEvent& event) {
  if (event.phase == HitPhase::Update) return;
  MqttMessage m{topics_.hit, HitJson(event, runId_, utcOffsetMinutes(event.hit.start)), false, 1};
  // Goes out directly only when nothing is queued, as a new hit would otherwise overtake older
  // ones.
  if (connected_ && backlog_.empty() && Send(m)) return;
  if (backlog_.size() >= kMaxBacklog) backlog_.pop_front();
  backlog_.push_back(std::move(m));
  SendBacklog();
}

void MqttPublisher::Tick() {
  const auto now = parts_.host.Elapsed();
  // The patience counts from the first Tick, not from construction.
  if (!firstTick_) firstTick_ = now;
  if (!connected_) {
    if (!everConnected_ && !unreachedSaid_ && now - *firstTick_ >= kFirstContactPatience) {
      parts_.LogMessage("MQTT broker " + Broker() + " not reached: trying again with back-off");
      unreachedSaid_ = true;
    }
    return;
  }
  // A change inside the interval is not lost: with a state sent at 1000 ms and a change at 1100
  // ms, the first Tick from 1250 ms on sends it. The very low initial lastState_ lets the first
  // state go at once.
  if (now - lastState_ < kStateInterval) return;
  const ReceiverState state = parts_.State();
  if (published_ && *published_ == state) return;
  if (!Send({topics_.state, StateJson(state), true, 0})) return;
  // Recorded only after a successful send, so a refused state is tried again at the next Tick.
  published_ = state;
  lastState_ = now;
}

std::vector<MqttMessage> HaDiscoveryMessages(const MqttTopics& topics, const std::string& prefix,
                                             const std::string& station) {
  struct Sensor {
    const char* key;
    const char* name;
    std::string topic;
    const char* value;
    const char* unit;
    const char* deviceClass;
  };
  const Sensor sensors[] = {
      {"frequency", "Frequency", topics.state, "{{ value_json.frequency_hz }}", "Hz", "frequency"},
      {"signal", "Signal", topics.state, "{{ value_json.signal }}", "", ""},
      {"operation", "Operation", topics.state, "{{ value_json.operation }}", "", ""},
      {"last_hit", "Last hit", topics.hit,
       "{{ value_json.frequency_hz | float / 1000000 }} MHz ch {{ value_json.channel }} {{ value_json.service }}", "", ""},
  };
  // Shared by all the sensors as their device identifier, which makes Home Assistant group them.
  // Prefix "radio" and station "attic" give "radio_attic" and the topic
  // "homeassistant/sensor/radio_attic/signal/config".
  const std::string id = prefix + "_" + station;
  JsonObject device;
  device.AddRaw("identifiers", "[" + JsonQuote(id) + "]").Add("name", "Sorvanta " + station).Add("manufacturer", "Sorvanta");
  std::vector<MqttMessage> out;
  for (const Sensor& s : sensors) {
    JsonObject o;
    o.Add("name", s.name)
        .Add("unique_id", id + "_" + s.key)
        .Add("state_topic", s.topic)
        .Add("value_template", s.value)
        .Add("availability_topic", topics.availability)
        .AddRaw("device", device.Text());
    // Empty units and classes are left out of the message altogether.
    if (s.unit[0] != '\0') o.Add("unit_of_measurement", s.unit);
    if (s.deviceClass[0] != '\0') o.Add("device_class", s.deviceClass);
    out.push_back({"homeassistant/sensor/" + id + "/" + s.key + "/config", o.Text(), true, 1});
  }
  return out;
}

}  // namespace sv
