/*
 * Builds a receiver's topic names once, from its prefix and station, and holds the two
 * availability payloads.
 */
#pragma once
// The topics of one receiver on the broker: PREFIX/STATION/...

#include <string>

namespace sv {

struct MqttTopics {
  MqttTopics(const std::string& prefix, const std::string& station)
      : base(prefix + "/" + station), availability(base + "/availability"), state(base + "/state"),
        hit(base + "/hit"), command(base + "/command"), commandResult(base + "/command/result") {}
  // Must stay the first member: members are initialised in declaration order, and the others are
  // built from it.
  std::string base;
  std::string availability;
  std::string state;
  std::string hit;
  std::string command;
  std::string commandResult;
};

inline constexpr const char* kMqttOnline = "online";
inline constexpr const char* kMqttOffline = "offline";

}  // namespace sv
