// The [MQTT] section: the broker's address in its forms, the defaults, and what cannot be used.

#include "core/mqtt_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "scratch_dir.h"

namespace sv::testing {
namespace {

// Puts the keys under an [MQTT] header in a file of their own, so each case starts from defaults.
// Each key needs its line end, and "shack" is the station name used when the file gives none.
MqttSettings Read(const std::string& section) {
  ScratchDir dir("sv-mqtt-settings");
  std::ofstream(dir / "SORVANTA.INI") << "[MQTT]\n" << section;
  return ReadMqttSettings(ProfileSnapshot(dir / "SORVANTA.INI"), "shack");
}

TEST(MqttSettings, TheBrokerInItsForms) {
  // Without a port the address gets 1883, or 8883 with TLS=1. The brackets separate the colons of
  // an IPv6 address from the one before the port, and they are not part of the host.
  const struct {
    std::string keys;
    std::string host;
    int port;
    std::string error;
  } cases[] = {
      {"", "", 1883, ""},
      {"BROKER=broker.lan\n", "broker.lan", 1883, ""},
      {"BROKER=broker.lan\nTLS=1\n", "broker.lan", 8883, ""},
      {"BROKER=10.0.0.2:1884\n", "10.0.0.2", 1884, ""},
      {"BROKER=[::1]:1885\n", "::1", 1885, ""},
      {"BROKER=[::1]\n", "::1", 1883, ""},
      {"BROKER=host:0\n", "", 1883, "BROKER host:0: the port must be 1..65535"},
      {"BROKER=host:99999\n", "", 1883, "BROKER host:99999: the port must be 1..65535"},
      {"BROKER=host:12x\n", "", 1883, "BROKER host:12x: the port must be 1..65535"},
      {"BROKER=:1883\n", "", 1883, "BROKER :1883: no host"},
      {"BROKER=[::1\n", "", 1883, "BROKER [::1: no closing ]"},
  };
  for (const auto& c : cases) {
    const MqttSettings s = Read(c.keys);
    EXPECT_EQ(s.host, c.host) << c.keys;
    EXPECT_EQ(s.port, c.port) << c.keys;
    EXPECT_EQ(s.error, c.error) << c.keys;
    // An unusable address leaves the host empty, and that alone turns the feature off; the error
    // text says why.
    EXPECT_EQ(s.Enabled(), !c.host.empty()) << c.keys;
  }
}

TEST(MqttSettings, DefaultsAndTheNamesOfTopics) {
  MqttSettings s = Read("BROKER=b\n");
  EXPECT_EQ(s.station, "shack");
  EXPECT_EQ(s.prefix, "sorvanta");
  EXPECT_FALSE(s.commands);
  EXPECT_FALSE(s.haDiscovery);
  s = Read("BROKER=b\nSTATION=hill\nPREFIX=radio\nCOMMANDS=1\nHA_DISCOVERY=1\nUSER=me\nPASSWORD_FILE=/x/pw\n");
  EXPECT_EQ(s.station, "hill");
  EXPECT_EQ(s.prefix, "radio");
  EXPECT_TRUE(s.commands);
  EXPECT_TRUE(s.haDiscovery);
  EXPECT_EQ(s.user, "me");
  EXPECT_EQ(s.passwordFile, "/x/pw");
  // The station becomes part of a topic name, where a slash starts a new level and + and # are
  // MQTT wildcards. A control character is refused as well, and each of these disables the section
  // although the broker is valid.
  for (const char* station : {"a/b", "a+", "#", "x\x01"}) {
    s = Read(std::string("BROKER=b\nSTATION=") + station + "\n");
    EXPECT_FALSE(s.Enabled()) << station;
    EXPECT_NE(s.error, "") << station;
  }
}

}  // namespace
}  // namespace sv::testing
