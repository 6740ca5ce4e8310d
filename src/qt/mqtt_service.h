#pragma once
// MQTT for one run: the publisher and the command model of the remote layer, the broker's client,
// and the timer that publishes state changes and answers commands once their tickets are done.

#include <QTimer>

#include <memory>
#include <string>

#include "engine/hit_stream.h"
#include "qt/mqtt_client.h"
#include "remote/mqtt_commands.h"
#include "remote/mqtt_publisher.h"

namespace sv {

class Program;

class MqttService {
 public:
  // Often enough for the state's rate and a command's answer; rarely enough to cost nothing idle.
  static constexpr std::chrono::milliseconds kTick{100};

  MqttService(Program& program, std::string runId);
  ~MqttService();
  MqttService(const MqttService&) = delete;
  MqttService& operator=(const MqttService&) = delete;

  bool Start();
  const MqttPublisher& Publisher() const { return publisher_; }

 private:
  void Command(const std::string& topic, const std::string& payload);
  void Tick();

  Program& program_;
  MqttPublisher publisher_;
  MqttCommands commands_;
  std::unique_ptr<MqttClient> client_;
  QTimer timer_;
  HitStream::Registration feed_;
};

// The service when [MQTT] names a broker, started; none otherwise (a broker setting that cannot
// be used is said in the message log).
std::unique_ptr<MqttService> StartMqtt(Program& program, const std::string& runId);

}  // namespace sv
