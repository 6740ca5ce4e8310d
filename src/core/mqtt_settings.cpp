/*
 * Reads the MQTT section in two stages. The rows from MqttKeys write straight into the caller's
 * settings, which must therefore outlive them; SettleMqttSettings then derives host and port from
 * the broker text and checks the topic names. An empty host means nothing is published, so a
 * refusal clears it and leaves the reason in error.
 */
#include "core/mqtt_settings.h"

#include <unistd.h>

#include <array>
#include <charconv>

namespace sv {

std::string HostName() {
  std::array<char, 256> name{};
  // One byte is held back so that the zero-filled array still ends the string if the name is cut
  // short.
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "sorvanta";
  return name.data();
}

bool ValidTopicLevel(const std::string& level) {
  if (level.empty() || level.size() > 64) return false;
  // The cast keeps bytes of 0x80 and above, as in UTF-8 names, from counting as control characters
  // where char is signed.
  for (const char c : level)
    if (c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

std::vector<ConfigKey> MqttKeys(MqttSettings& s, const std::string& hostName) {
  constexpr const char* kSection = "MQTT";
  using enum KeyRule;
  std::vector<ConfigKey> keys = {
      TextKey(kSection, "BROKER", "", 256, BindText(s.broker)),
      IntKey(kSection, "TLS", Flag, 0, 0, 0, BindInt(s.tls)),
      TextKey(kSection, "USER", "", 256, BindText(s.user)),
      TextKey(kSection, "PASSWORD_FILE", "", 4096,
              {[&s] { return s.passwordFile.string(); }, [&s](std::string v) { s.passwordFile = std::move(v); }}),
      TextKey(kSection, "STATION", hostName, 65, BindText(s.station)),
      TextKey(kSection, "PREFIX", "sorvanta", 65, BindText(s.prefix)),
      IntKey(kSection, "COMMANDS", InRange, 0, 0, 1, BindInt(s.commands)),
      IntKey(kSection, "HA_DISCOVERY", InRange, 0, 0, 1, BindInt(s.haDiscovery)),
  };
  for (ConfigKey& k : keys) k.readOnly = true;
  return keys;
}

void SettleMqttSettings(MqttSettings& s) {
  s.port = s.tls ? 8883 : 1883;
  s.host.clear();
  s.error.clear();
  const std::string& broker = s.broker;
  // A broker that cannot be used leaves nothing else of the section in force.
  auto refuse = [&s](std::string why) {
    // Starting from a fresh object drops the user, password file, topic names and switches; only
    // what is copied below survives.
    MqttSettings refused;
    refused.broker = s.broker;
    refused.tls = s.tls;
    refused.port = s.port;
    refused.error = std::move(why);
    s = std::move(refused);
  };
  if (!broker.empty()) {
    // host, host:port, or [v6-address]:port
    std::string host = broker;
    std::string port;
    if (broker.front() == '[') {
      const auto close = broker.find(']');
      if (close == std::string::npos) return refuse("BROKER " + broker + ": no closing ]");
      // For "[::1]:8883" the bracket closes at index 4, so the host is the 3 characters "::1" and
      // the port text starts at index 6.
      host = broker.substr(1, close - 1);
      if (close + 1 < broker.size()) {
        if (broker[close + 1] != ':') return refuse("BROKER " + broker + ": expected host:port");
        port = broker.substr(close + 2);
      }
    } else if (const auto colon = broker.rfind(':'); colon != std::string::npos) {
      host = broker.substr(0, colon);
      port = broker.substr(colon + 1);
    }
    if (!port.empty()) {
      int value = 0;
      const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
      // The number must use up the whole text, so "1883x" is refused as well as 0 and 70000.
      if (ec != std::errc{} || end != port.data() + port.size() || value < 1 || value > 65535)
        return refuse("BROKER " + broker + ": the port must be 1..65535");
      s.port = value;
    }
    if (host.empty()) return refuse("BROKER " + broker + ": no host");
    s.host = host;
  }
  if (!ValidTopicLevel(s.station) || !ValidTopicLevel(s.prefix)) {
    // Unlike refuse, this keeps the other fields, and it applies even when no broker is given.
    s.error = "STATION and PREFIX must be single topic levels without / + #";
    s.host.clear();
  }
}

MqttSettings ReadMqttSettings(const ProfileSnapshot& ini, const std::string& hostName) {
  MqttSettings s;
  ReadKeys(ini, MqttKeys(s, hostName));
  SettleMqttSettings(s);
  return s;
}

}  // namespace sv
