#include "core/web_settings.h"

#include "core/mqtt_settings.h"

namespace sv {

namespace {

constexpr const char* kSection = "Web";
constexpr std::size_t kLongest = 4096;

TextField BindPath(std::filesystem::path& field) {
  return {[&field] { return field.string(); }, [&field](std::string v) { field = std::move(v); }};
}

}  // namespace

std::filesystem::path WebSettings::TokenFile(const std::filesystem::path& iniPath) const {
  return tokenFile.empty() ? iniPath.parent_path() / "web-token" : tokenFile;
}

std::string WebSettings::Station() const {
  if (!station.empty()) return station;
  if (!mqttStation.empty()) return mqttStation;
  return HostName();
}

std::vector<ConfigKey> WebKeys(WebSettings& s) {
  std::vector<ConfigKey> keys = {
      TextKey(kSection, "LISTEN", "", kLongest, BindText(s.listen)),
      TextKey(kSection, "TOKEN_FILE", "", kLongest, BindPath(s.tokenFile)),
      TextKey(kSection, "CERT_FILE", "", kLongest, BindPath(s.certFile)),
      TextKey(kSection, "KEY_FILE", "", kLongest, BindPath(s.keyFile)),
      TextKey(kSection, "STATION", "", kLongest, BindText(s.station)),
      // The page names the same station as MQTT unless told otherwise; read whole, as the page
      // shows it, not cut to a topic level's length.
      TextKey("MQTT", "STATION", "", kLongest, BindText(s.mqttStation)),
  };
  for (ConfigKey& k : keys) k.readOnly = true;
  return keys;
}

WebSettings ReadWebSettings(const std::filesystem::path& iniPath) {
  WebSettings s;
  ReadKeys(ProfileSnapshot(iniPath), WebKeys(s));
  return s;
}

}  // namespace sv
