#pragma once
// The [MQTT] section: where this receiver's hits and state are published. Hand-edited: the exit's
// write leaves the section as it is. The password lives in a file of its own, never here.

#include <filesystem>
#include <string>
#include <vector>

#include "core/configuration_keys.h"
#include "platform/profile.h"

namespace sv {

struct MqttSettings {
  std::string broker;  // BROKER as the file has it: host, host:port or [v6-address]:port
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

// The section's rows, all read only. `hostName` is the station's name when STATION is absent.
std::vector<ConfigKey> MqttKeys(MqttSettings& settings, const std::string& hostName);
// The host, port and error from what the rows read: once they are read, before the settings are used.
void SettleMqttSettings(MqttSettings& settings);
// The section alone, read and settled.
MqttSettings ReadMqttSettings(const ProfileSnapshot& ini, const std::string& hostName);

// This machine's name, the default station.
std::string HostName();

// A topic level must not hold MQTT's wildcards or separators, nor be empty.
bool ValidTopicLevel(const std::string& level);

}  // namespace sv
