// The headless program publishing to a real mosquitto broker, read back with mosquitto_sub and
// commanded with mosquitto_pub, on a Kenwood radiosim at 9600 baud with a signal that comes and
// goes: availability, state, each hit's beginning and end, commands, the broker's outage and the
// last will.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "mqtt_receiver.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kScan = "1 146.52 FM 0 0 VALID NODELAY \nSCAN\n";
const std::string kManual = "1 146.52 FM 0 0 VALID NODELAY \n";

class Mqtt : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveMosquitto()) GTEST_SKIP() << "mosquitto and mosquitto-clients are not installed (scripts/setup.sh)";
    broker_ = std::make_unique<Broker>(dir_);
    ASSERT_TRUE(broker_->Ready()) << ReadFile(dir_ / "broker.out");
    sub_ = std::make_unique<Subscriber>(dir_ / "sub.txt", broker_->Port(), "sorvanta/#");
  }
  void TearDown() override {
    rx_.reset();
    sub_.reset();
    broker_.reset();
  }
  void StartReceiver(const std::string& mqtt, const std::string& frq, std::vector<std::string> signals = {}) {
    rx_ = std::make_unique<Receiver>(dir_ / "rx", broker_->Port(), mqtt, frq, signals);
    ASSERT_TRUE(rx_->program) << ReadFile(dir_ / "rx" / "sim.out");
  }
  bool WaitForLog(const std::string& text, std::chrono::milliseconds deadline = 20s) {
    return rx_->program->WaitForText(text, deadline);
  }
  // Waits until the subscriber has seen `n` hit ends on the topic.
  bool WaitForEnds(const std::string& topic, std::size_t n, std::chrono::milliseconds deadline = 20s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      std::size_t ends = 0;
      for (const std::string& p : Payloads(sub_->Lines(), topic)) ends += Field(p, "event") == "end";
      if (ends >= n) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  std::string Command(const std::string& payload, const std::string& id) {
    EXPECT_EQ(PublishOnce(broker_->Port(), "sorvanta/rx1/command", payload), 0);
    if (!sub_->WaitForText("\"id\":\"" + id + "\"", 10s)) return {};
    for (const std::string& p : Payloads(sub_->Lines(), "sorvanta/rx1/command/result"))
      if (Field(p, "id") == id) return p;
    return {};
  }

  ScratchDir scratch_{"sv-mqtt"};
  fs::path dir_ = scratch_.path();
  std::unique_ptr<Broker> broker_;
  std::unique_ptr<Subscriber> sub_;
  std::unique_ptr<Receiver> rx_;
};

TEST_F(Mqtt, PublishesAvailabilityStateAndEachHitOnceWithTheHitLogsFields) {
  StartReceiver("STATION=rx1\n", kScan, {"146.52:12:700:700"});
  ASSERT_TRUE(sub_->WaitForText("sorvanta/rx1/availability online")) << rx_->Log();
  ASSERT_TRUE(WaitForEnds("sorvanta/rx1/hit", 2)) << sub_->Lines() << rx_->Log();
  ASSERT_EQ(rx_->program->Stop(SIGTERM), 0);

  const std::string lines = sub_->Lines();
  // Begins and ends pair up by id, one of each; the last begin may still be open at the stop.
  std::map<std::string, std::pair<int, int>> byId;
  std::vector<std::string> ends;
  for (const std::string& p : Payloads(lines, "sorvanta/rx1/hit")) {
    const std::string id = Field(p, "id");
    ASSERT_FALSE(id.empty()) << p;
    if (Field(p, "event") == "begin") {
      ++byId[id].first;
      EXPECT_EQ(byId[id].second, 0) << "a begin after its end: " << p;
    } else {
      ASSERT_EQ(Field(p, "event"), "end") << p;
      ++byId[id].second;
      ends.push_back(p);
    }
    EXPECT_EQ(Field(p, "channel"), "1") << p;
    EXPECT_EQ(Field(p, "frequency_hz"), "146520000") << p;
    EXPECT_EQ(Field(p, "mode"), "FM") << p;
  }
  ASSERT_GE(ends.size(), 2u) << lines;
  for (const auto& [id, counts] : byId) {
    EXPECT_EQ(counts.first, 1) << id;
    EXPECT_LE(counts.second, 1) << id;
  }
  // Every end is a row of the hit log: the same start, duration, channel, strength and service.
  const std::string csv = rx_->HitLog();
  for (const std::string& end : ends) {
    const std::string start = Field(end, "start");
    const auto row = csv.find(start + ",");
    ASSERT_NE(row, std::string::npos) << end << "\n" << csv;
    const std::string line = csv.substr(row, csv.find('\n', row) - row);
    std::string duration = Field(end, "duration_s");
    if (duration.find('.') == std::string::npos) duration += ".0";
    EXPECT_EQ(line, start + "," + duration + ",1,146.52000,FM," + Field(end, "strongest") + "," + Field(end, "service") +
                        ",")  // the audio column, empty without a recording
        << end;
    EXPECT_EQ(Field(end, "audio"), "null") << "no recording was made";
  }
  // The state moved with the signal and the scan: the signal seen high and low, on scan.
  const auto states = Payloads(lines, "sorvanta/rx1/state");
  std::set<std::string> signals;
  for (const std::string& s : states) {
    signals.insert(Field(s, "signal"));
    EXPECT_EQ(Field(s, "operation"), "scan") << s;
    EXPECT_NE(s.find("\"radio\":{\"name\":\"Sim\",\"protocol\":\"KENWOOD\"}"), std::string::npos) << s;
  }
  EXPECT_TRUE(signals.count("0") && signals.size() >= 2) << lines;
  // A clean end leaves "offline" too (the broker sends the will when the connection drops).
  EXPECT_TRUE(sub_->WaitForText("sorvanta/rx1/availability offline", 10s)) << lines;
}

TEST_F(Mqtt, TheLastWillIsSeenWhenTheProgramIsKilled) {
  StartReceiver("STATION=rx1\n", kManual);
  ASSERT_TRUE(sub_->WaitForText("sorvanta/rx1/availability online")) << rx_->Log();
  rx_->program->Stop(SIGKILL);
  EXPECT_TRUE(sub_->WaitForText("sorvanta/rx1/availability offline", 10s)) << sub_->Lines();
  // Retained: a subscriber that comes later learns the receiver is away.
  Subscriber late(dir_ / "late.txt", broker_->Port(), "sorvanta/rx1/availability");
  EXPECT_TRUE(late.WaitForText("sorvanta/rx1/availability offline", 10s)) << late.Lines();
}

TEST_F(Mqtt, ACommandTunesTheRadioAndWrongOnesChangeNothing) {
  StartReceiver("STATION=rx1\nCOMMANDS=1\n", kManual);
  ASSERT_TRUE(sub_->WaitForText("sorvanta/rx1/availability online")) << rx_->Log();
  ASSERT_TRUE(sub_->WaitForText("sorvanta/rx1/state ")) << sub_->Lines();

  const std::string ok = Command(R"({"tune_hz": 146000000, "mode": "AM", "id": "t1"})", "t1");
  EXPECT_EQ(Field(ok, "ok"), "true") << ok << rx_->Log();
  EXPECT_GE(rx_->sim->Count("> FA00146000000;"), 1) << ReadFile(rx_->sim->Log());
  EXPECT_EQ(rx_->RigctlRead("f"), "146000000\n");
  EXPECT_TRUE(sub_->WaitForText("\"frequency_hz\":146000000,\"mode\":\"AM\"")) << sub_->Lines();

  const auto sets = [&] {
    int n = 0;
    // A set carries its value ("> FA00146000000;"); a read is the bare command ("> FA;").
    for (const std::string& line : rx_->sim->LogLines())
      n += (line.starts_with("> FA") || line.starts_with("> MD")) && line != "> FA;" && line != "> MD;";
    return n;
  };
  const int before = sets();
  struct Wrong {
    const char* payload;
    const char* id;
    const char* error;
  };
  for (const Wrong& w : std::vector<Wrong>{
           {R"({"tune_hz": 1000, "id": "w1"})", "w1", "tune_hz: the radio tunes"},
           {R"({"tune_hz": "fast", "id": "w2"})", "w2", "tune_hz"},
           {R"({"operation": "dance", "id": "w3"})", "w3", "unknown operation"},
           {R"({"mode": "XYZ", "id": "w4"})", "w4", "mode: not a mode"},
           {R"({"lockout": 1000, "id": "w5"})", "w5", "lockout: a channel"},
           {R"({"tune_hz": 146520000, "reboot": true, "id": "w6"})", "w6", "unknown field reboot"},
       }) {
    const std::string result = Command(w.payload, w.id);
    EXPECT_EQ(Field(result, "ok"), "false") << w.payload << " " << result;
    EXPECT_NE(result.find(w.error), std::string::npos) << w.payload << " " << result;
  }
  // Not JSON: the error cannot name an id.
  EXPECT_EQ(PublishOnce(broker_->Port(), "sorvanta/rx1/command", "{\"tune_hz\": 14"), 0);
  EXPECT_TRUE(sub_->WaitForText("{\"ok\":false,\"error\":\"bad JSON")) << sub_->Lines();
  // Oversized: dropped without an answer; the next command is still served.
  EXPECT_EQ(PublishOnce(broker_->Port(), "sorvanta/rx1/command", "{\"id\":\"big\",\"x\":\"" + std::string(8000, 'x') + "\"}"), 0);
  const std::string after = Command(R"({"lockout": 12, "id": "l1"})", "l1");
  EXPECT_EQ(Field(after, "ok"), "true") << after;
  EXPECT_EQ(sub_->Lines().find("\"id\":\"big\"}"), std::string::npos);
  EXPECT_EQ(Payloads(sub_->Lines(), "sorvanta/rx1/command/result").size(), 9u) << sub_->Lines();
  EXPECT_EQ(sets(), before) << "a refused command sends nothing to the radio";
  EXPECT_EQ(rx_->RigctlRead("f"), "146000000\n");
}

TEST_F(Mqtt, CommandsAreOffUnlessAskedFor) {
  StartReceiver("STATION=rx1\n", kManual);
  ASSERT_TRUE(sub_->WaitForText("sorvanta/rx1/availability online")) << rx_->Log();
  EXPECT_EQ(PublishOnce(broker_->Port(), "sorvanta/rx1/command", R"({"tune_hz": 146000000, "id": "c"})"), 0);
  std::this_thread::sleep_for(1500ms);  // a real broker's delivery: nothing is to come
  EXPECT_EQ(sub_->Lines().find("command/result"), std::string::npos) << sub_->Lines();
  EXPECT_EQ(rx_->sim->Count("> FA00146000000;"), 0);
}

TEST_F(Mqtt, TheBrokerGoingAwayDuringAScanIsOneOutageAndHitsFollowIt) {
  // A broker that keeps sessions across its restart, and a subscriber with a session: whatever
  // the program sends after it is back reaches the subscriber, however their reconnections fall.
  sub_.reset();
  broker_.reset();
  fs::create_directories(dir_ / "persistent");
  broker_ = std::make_unique<Broker>(dir_ / "persistent", true);
  ASSERT_TRUE(broker_->Ready());
  sub_ = std::make_unique<Subscriber>(dir_ / "sub.txt", broker_->Port(), "sorvanta/#", "sv-test-sub");
  StartReceiver("STATION=rx1\n", kScan, {"146.52:12:500:500"});
  ASSERT_TRUE(WaitForLog("connected as sorvanta/rx1")) << rx_->Log();
  ASSERT_TRUE(WaitForEnds("sorvanta/rx1/hit", 1)) << sub_->Lines();
  sub_.reset();
  broker_->Stop();
  ASSERT_TRUE(WaitForLog("MQTT broker 127.0.0.1:" + std::to_string(broker_->Port()) + " lost")) << rx_->Log();
  // Hits go on into the hit log while the broker is away.
  std::this_thread::sleep_for(2500ms);
  broker_->Start();
  ASSERT_TRUE(broker_->Ready());
  sub_ = std::make_unique<Subscriber>(dir_ / "sub2.txt", broker_->Port(), "sorvanta/#", "sv-test-sub");
  ASSERT_TRUE(WaitForLog("reached again", 40s)) << rx_->Log();
  EXPECT_TRUE(WaitForEnds("sorvanta/rx1/hit", 2)) << sub_->Lines() << rx_->Log();
  EXPECT_EQ(rx_->LogCount(" lost: "), 1) << rx_->Log();
  EXPECT_EQ(rx_->LogCount(" reached again"), 1) << rx_->Log();
  ASSERT_EQ(rx_->program->Stop(SIGTERM), 0);
  std::this_thread::sleep_for(300ms);  // the last messages on their way to the subscriber
  // Hits heard during the outage were kept and sent: every row of the hit log came through.
  std::istringstream csv(rx_->HitLog());
  std::string line;
  std::getline(csv, line);
  const std::string both = ReadFile(dir_ / "sub.txt") + ReadFile(dir_ / "sub2.txt");
  int rows = 0;
  while (std::getline(csv, line)) {
    ++rows;
    const std::string start = line.substr(0, line.find(','));
    EXPECT_NE(both.find("\"event\":\"end\",\"id\":\"" ), std::string::npos);
    EXPECT_NE(both.find("\"start\":\"" + start + "\""), std::string::npos) << line << "\n" << both;
  }
  EXPECT_GE(rows, 3);
}

TEST_F(Mqtt, ABrokerNotThereAtStartIsSaidOnceAndReachedWhenItComes) {
  sub_.reset();
  broker_->Stop();
  StartReceiver("STATION=rx1\n", kManual);
  ASSERT_TRUE(WaitForLog("MQTT broker 127.0.0.1:" + std::to_string(broker_->Port()) + " not reached")) << rx_->Log();
  broker_->Start();
  ASSERT_TRUE(broker_->Ready());
  EXPECT_TRUE(WaitForLog("connected as sorvanta/rx1", 40s)) << rx_->Log();
  Subscriber late(dir_ / "late.txt", broker_->Port(), "sorvanta/rx1/availability");
  EXPECT_TRUE(late.WaitForText("sorvanta/rx1/availability online")) << late.Lines();
  EXPECT_EQ(rx_->LogCount(" not reached"), 1) << rx_->Log();
}

TEST_F(Mqtt, HomeAssistantFindsTheSensorsWhenAskedTo) {
  Subscriber ha(dir_ / "ha.txt", broker_->Port(), "homeassistant/#");
  StartReceiver("STATION=rx1\nHA_DISCOVERY=1\n", kManual);
  for (const char* sensor : {"frequency", "signal", "operation", "last_hit"})
    EXPECT_TRUE(ha.WaitForText(std::string("homeassistant/sensor/sorvanta_rx1/") + sensor + "/config {")) << ha.Lines();
  EXPECT_NE(ha.Lines().find("\"state_topic\":\"sorvanta/rx1/state\""), std::string::npos);
  EXPECT_NE(ha.Lines().find("\"availability_topic\":\"sorvanta/rx1/availability\""), std::string::npos);
}

TEST(MqttSecret, APasswordFileOthersCanReadIsRefusedAndNeverLogged) {
  if (!HaveMosquitto()) GTEST_SKIP() << "mosquitto is not installed";
  ScratchDir scratch("sv-mqtt-secret");
  const fs::path secret = scratch / "password";
  std::ofstream(secret) << "hunter2-secret\n";
  fs::permissions(secret, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Broker broker(scratch.path());
  Receiver rx(scratch / "rx", broker.Port(), "STATION=rx1\nUSER=me\nPASSWORD_FILE=" + secret.string() + "\n", kManual, {});
  ASSERT_TRUE(rx.program);
  EXPECT_TRUE(rx.program->WaitForText("MQTT not started: PASSWORD_FILE")) << rx.Log();
  EXPECT_TRUE(rx.program->WaitForText("chmod 600")) << rx.Log();
  EXPECT_EQ(rx.program->Stop(SIGTERM), 0);
  EXPECT_EQ(rx.Log().find("hunter2"), std::string::npos);
  EXPECT_EQ(rx.program->Errors().find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace sv::testing
