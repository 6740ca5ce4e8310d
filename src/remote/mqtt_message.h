#pragma once

#include <string>

namespace sv {

struct MqttMessage {
  std::string topic;
  std::string payload;
  bool retain = false;
  int qos = 0;
};

// Where the publisher's messages go: the client of the broker. Never blocks; false when the
// message could not be taken (no connection).
class MqttOutlet {
 public:
  virtual ~MqttOutlet() = default;
  virtual bool Publish(const MqttMessage& message) = 0;
};

}  // namespace sv
