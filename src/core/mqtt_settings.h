#pragma once
// The [MQTT] section: where this receiver's hits and state are published. Hand-edited: the exit's
// write leaves the section as it is. The password lives in a file of its own, never here.

#include <filesystem>
#include <string>

#include "platform/profile.h"

namespace sv {

struct MqttSettings {
  std::string host;  // empty: no broker, nothing published
  int port = 1883;
  bool tls = false;
  std::string user;
  std::filesystem::path passwordFile;
  std::string station;  // the host name unless given
  std::string prefix = "sorvanta";
  bool commands = false;
  bool haDiscovery = false;
  std::string error;  // why BROKER cannot be used, for the message log

  bool Enabled() const { return !host.empty(); }
};

// `hostName` is the station's name when STATION is absent.
MqttSettings ReadMqttSettings(const ProfileSnapshot& ini, const std::string& hostName);

// This machine's name, the default station.
std::string HostName();

// A topic level must not hold MQTT's wildcards or separators, nor be empty.
bool ValidTopicLevel(const std::string& level);

}  // namespace sv
