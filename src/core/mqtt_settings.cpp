#include "core/mqtt_settings.h"

#include <unistd.h>

#include <array>
#include <charconv>

namespace sv {

std::string HostName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "sorvanta";
  return name.data();
}

bool ValidTopicLevel(const std::string& level) {
  if (level.empty() || level.size() > 64) return false;
  for (const char c : level)
    if (c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

MqttSettings ReadMqttSettings(const ProfileSnapshot& ini, const std::string& hostName) {
  constexpr const char* kSection = "MQTT";
  MqttSettings s;
  const std::string broker = ini.GetString(kSection, "BROKER", "", 256);
  s.tls = ini.GetInt(kSection, "TLS", 0) != 0;
  s.port = s.tls ? 8883 : 1883;
  if (!broker.empty()) {
    // host, host:port, or [v6-address]:port
    std::string host = broker;
    std::string port;
    if (broker.front() == '[') {
      const auto close = broker.find(']');
      if (close == std::string::npos) {
        s.error = "BROKER " + broker + ": no closing ]";
        return s;
      }
      host = broker.substr(1, close - 1);
      if (close + 1 < broker.size()) {
        if (broker[close + 1] != ':') {
          s.error = "BROKER " + broker + ": expected host:port";
          return s;
        }
        port = broker.substr(close + 2);
      }
    } else if (const auto colon = broker.rfind(':'); colon != std::string::npos) {
      host = broker.substr(0, colon);
      port = broker.substr(colon + 1);
    }
    if (!port.empty()) {
      int value = 0;
      const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
      if (ec != std::errc{} || end != port.data() + port.size() || value < 1 || value > 65535) {
        s.error = "BROKER " + broker + ": the port must be 1..65535";
        return s;
      }
      s.port = value;
    }
    if (host.empty()) {
      s.error = "BROKER " + broker + ": no host";
      return s;
    }
    s.host = host;
  }
  s.user = ini.GetString(kSection, "USER", "", 256);
  s.passwordFile = ini.GetString(kSection, "PASSWORD_FILE", "", 4096);
  s.station = ini.GetString(kSection, "STATION", hostName, 65);
  s.prefix = ini.GetString(kSection, "PREFIX", "sorvanta", 65);
  s.commands = ini.GetInt(kSection, "COMMANDS", 0) == 1;
  s.haDiscovery = ini.GetInt(kSection, "HA_DISCOVERY", 0) == 1;
  if (!ValidTopicLevel(s.station) || !ValidTopicLevel(s.prefix)) {
    s.error = "STATION and PREFIX must be single topic levels without / + #";
    s.host.clear();
  }
  return s;
}

}  // namespace sv
