// Three receivers, each on its own radiosim and under its own station, publishing to one broker:
// a subscriber to all of them tells every hit's receiver by its topic.

#include <gtest/gtest.h>

#include "mqtt_receiver.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

TEST(MqttStations, ThreeReceiversOneBrokerEachHitUnderItsOwnStation) {
  if (!HaveMosquitto()) GTEST_SKIP() << "mosquitto and mosquitto-clients are not installed (scripts/setup.sh)";
  ScratchDir scratch("sv-mqtt-stations");
  Broker broker(scratch.path());
  ASSERT_TRUE(broker.Ready());
  Subscriber sub(scratch / "sub.txt", broker.Port(), "sorvanta/+/hit");
  // Each receiver hears its own frequency only.
  const std::vector<std::pair<std::string, std::string>> stations = {
      {"home", "146.52"}, {"club", "145.50"}, {"hill", "162.55"}};
  std::vector<std::unique_ptr<Receiver>> rx;
  for (const auto& [station, mhz] : stations)
    rx.push_back(std::make_unique<Receiver>(scratch / station, broker.Port(), "STATION=" + station + "\n",
                                            "1 " + mhz + " FM 0 0 VALID NODELAY \nSCAN\n",
                                            std::vector<std::string>{mhz + ":12:600:600"}));
  for (const auto& r : rx) ASSERT_TRUE(r->program);
  const auto end = std::chrono::steady_clock::now() + 20s;
  auto endsOf = [&](const std::string& station) {
    int n = 0;
    for (const std::string& p : Payloads(sub.Lines(), "sorvanta/" + station + "/hit")) n += Field(p, "event") == "end";
    return n;
  };
  while (std::chrono::steady_clock::now() < end &&
         !(endsOf("home") >= 1 && endsOf("club") >= 1 && endsOf("hill") >= 1))
    std::this_thread::sleep_for(50ms);
  const std::string lines = sub.Lines();
  for (const auto& [station, mhz] : stations) {
    const auto hits = Payloads(lines, "sorvanta/" + station + "/hit");
    EXPECT_GE(endsOf(station), 1) << station << "\n" << lines;
    const std::string hz = std::to_string(static_cast<long long>(std::stod(mhz) * 1e6 + 0.5));
    for (const std::string& p : hits) EXPECT_EQ(Field(p, "frequency_hz"), hz) << station << " " << p;
  }
}

}  // namespace
}  // namespace sv::testing
