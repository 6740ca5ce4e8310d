#pragma once
// The [Web] section: where the web page listens, its access token's file, its certificate and
// the station's name. Hand-edited: the exit's write leaves the section as it is. The token lives
// in a file of its own, never here.

#include <filesystem>
#include <string>
#include <vector>

#include "core/configuration_keys.h"
#include "platform/profile.h"

namespace sv {

struct WebSettings {
  std::string listen;               // "[ADDRESS:]PORT"; empty: off
  std::filesystem::path tokenFile;  // empty: TokenFile's default
  std::filesystem::path certFile;   // TLS, with keyFile
  std::filesystem::path keyFile;
  std::string station;      // empty: mqttStation, else the host name
  std::string mqttStation;  // STATION of [MQTT] as the file has it

  // The token's file: `web-token` beside the configuration unless given.
  std::filesystem::path TokenFile(const std::filesystem::path& iniPath) const;
  // The station's name on the page, with its defaults filled in.
  std::string Station() const;
};

// The section's rows, all read only.
std::vector<ConfigKey> WebKeys(WebSettings& settings);
// The section alone, for what reads it without the rest of the configuration.
WebSettings ReadWebSettings(const std::filesystem::path& iniPath);

}  // namespace sv
