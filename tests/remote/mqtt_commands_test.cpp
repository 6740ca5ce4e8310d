// Commands from the broker through the request loop: a tune carried out answers once its ticket
// is done, wrong ones are refused with nothing posted, oversized ones and a flood are dropped.

#include "remote/mqtt_commands.h"

#include <gtest/gtest.h>

#include "app/remote_parts.h"
#include "core/null_objects.h"
#include "test_host.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

// An engine that turns a selected mode straight into a posted request, so a test can read the
// chosen operation from the queue.
class ModeRecorder : public NoEngine {
 public:
  explicit ModeRecorder(App& app) : app_(app) {}
  void SelectMode(RequestCode mode) override {
    app_.Queue.PostRequest(mode);
    app_.Queue.BaseMode = mode;
  }

 private:
  App& app_;
};

// The members' order matters: the app needs the host, and both the engine and the commands are
// built from the app. Destruction runs the other way, so neither outlives what it refers to.
class MqttCommandsTest : public ::testing::Test {
 protected:
  MqttCommandsTest() {
    app.SetEngine(engine);
    // The mode names a command may use depend on the radio's protocol, so it is fixed here.
    app.SelectedRadio().Protocol = Protocol::Kenwood;
    // Frequencies are held in tens of hertz: 2500000 is the 25000000 Hz that the refusals below
    // quote as the lower limit.
    app.SelectedRadio().MinFreq = 2500000;
    app.SelectedRadio().MaxFreq = 130000000;
    app.Cur.Freq = 14500000;
    app.Cur.Mode = 1;
  }
  TestHost host;
  App app{host};
  ModeRecorder engine{app};
  MqttCommands commands{MqttCommandPartsOf(app)};
};

TEST_F(MqttCommandsTest, ATuneIsPostedAndAnsweredWhenTheLoopHasCarriedItOut) {
  // No value here means that no answer is due yet; it comes from Poll once the posted request is
  // finished.
  EXPECT_EQ(commands.Take(R"({"tune_hz": 146520000, "mode": "AM", "id": "a"})"), std::nullopt);
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  // 146520000 Hz divided by 10.
  EXPECT_EQ(app.Queue.Pending.Freq, 14652000);
  EXPECT_TRUE(commands.Poll().empty()) << "waiting for the loop";
  // The test takes the loop's place: this step carries out the pending tune, which lets the next
  // Poll report it.
  app.RunRequestStep();
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 4);
  EXPECT_EQ(commands.Poll(), std::vector<std::string>{R"({"id":"a","ok":true,"done":"tuned 146520000 Hz AM"})"});
  EXPECT_TRUE(commands.Poll().empty()) << "answered once";
}

TEST_F(MqttCommandsTest, AModeAloneKeepsTheFrequencyAndAnOperationSelectsItsMode) {
  EXPECT_EQ(commands.Take(R"({"mode": "usb"})"), std::nullopt);
  // With no tune_hz the pending request takes the current frequency, 14500000, which the answer
  // gives as 145000000 Hz.
  EXPECT_EQ(app.Queue.Pending.Freq, 14500000);
  EXPECT_EQ(app.Queue.Pending.Mode, 6);
  app.RunRequestStep();
  // A command sent without an id is answered without one.
  EXPECT_EQ(commands.Poll(), std::vector<std::string>{R"({"ok":true,"done":"tuned 145000000 Hz USB"})"});
  // An operation goes through the engine's SelectMode, so the request seen below is the one
  // ModeRecorder posted.
  EXPECT_EQ(commands.Take(R"({"operation": "scan", "id": "s"})"), std::nullopt);
  EXPECT_EQ(app.Queue.Request, RequestCode::Scan);
}

TEST_F(MqttCommandsTest, ALockoutIsDoneAtOnce) {
  // A lockout posts no request, so the answer is returned by Take itself and Poll has no part in
  // it.
  EXPECT_EQ(commands.Take(R"({"lockout": 12})"), R"({"ok":true,"done":"channel 12 locked out"})");
  EXPECT_TRUE(app.LockedOut[12]);
}

TEST_F(MqttCommandsTest, WrongCommandsAreRefusedAndChangeNothing) {
  // The j delimiter is needed where the text itself holds a bracket followed by a quote, which
  // would end a plain raw string early.
  const struct {
    const char* payload;
    const char* result;
  } cases[] = {
      {"not json", R"({"ok":false,"error":"bad JSON: expected a JSON object"})"},
      {R"({"tune_hz": 1000, "id": "x"})", R"({"id":"x","ok":false,"error":"tune_hz: the radio tunes 25000000 to 1300000000 Hz"})"},
      {R"({"tune_hz": 2000000000})", R"({"ok":false,"error":"tune_hz: the radio tunes 25000000 to 1300000000 Hz"})"},
      {R"({"tune_hz": "146.52"})", R"({"ok":false,"error":"tune_hz: the radio tunes 25000000 to 1300000000 Hz"})"},
      {R"j({"mode": "DSTAR"})j", R"j({"ok":false,"error":"mode: not a mode this radio tunes (FM, AM, USB, LSB, CW ...)"})j"},
      {R"({"operation": "reboot"})",
       R"({"ok":false,"error":"unknown operation; expected manual, scan, search, load_all or set_all"})"},
      {R"({"lockout": 1000})", R"({"ok":false,"error":"lockout: a channel 0..999"})"},
      {R"({"lockout": 1.5})", R"({"ok":false,"error":"lockout: a channel 0..999"})"},
      {R"({"lockout": 3, "operation": "scan"})",
       R"j({"ok":false,"error":"expected one of tune_hz (with or without mode), mode, operation, lockout"})j"},
      {R"j({})j", R"j({"ok":false,"error":"expected one of tune_hz (with or without mode), mode, operation, lockout"})j"},
      {R"({"mode": "FM", "power": 100})", R"({"ok":false,"error":"unknown field power"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(commands.Take(c.payload), c.result) << c.payload;
    // Refused commands could otherwise use up the burst, and a later row would then get no answer
    // instead of its refusal.
    host.Advance(1s);  // apart, as a person sends them
  }
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(app.Queue.RequestsPosted, 0u) << "nothing posted";
  // Counting the whole list also catches a channel locked by mistake, such as 1 from 1.5, or 3
  // from the row that also asks for a scan.
  EXPECT_EQ(std::count(app.LockedOut.begin(), app.LockedOut.end(), true), 0);
}

TEST_F(MqttCommandsTest, OversizedAndFloodingCommandsAreDroppedWithoutAnAnswer) {
  // The id filler alone is kMaxPayload long, so the JSON around it takes the payload over the
  // limit.
  EXPECT_EQ(commands.Take("{\"lockout\": 1, \"id\": \"" + std::string(MqttCommands::kMaxPayload, 'x') + "\"}"),
            std::nullopt);
  EXPECT_EQ(commands.Dropped(), 1u);
  int answered = 0;
  // The clock stands still in this loop, so no token comes back. The full burst is still there, so
  // the oversized command must not have cost one.
  for (int n = 0; n < 100; ++n) answered += commands.Take(R"({"lockout": 5})").has_value();
  EXPECT_EQ(answered, MqttCommands::kBurst) << "the burst, then nothing until tokens come back";
  // Three token intervals buy exactly three more answers.
  host.Advance(MqttCommands::kTokenEvery * 3);
  answered = 0;
  for (int n = 0; n < 100; ++n) answered += commands.Take(R"({"lockout": 5})").has_value();
  EXPECT_EQ(answered, 3);
}

TEST_F(MqttCommandsTest, ATuneTheRadioNeverAnswersIsSaidAndOneNotCarriedOutInTimeToo) {
  commands.Take(R"({"tune_hz": 146520000, "id": "late"})");
  // The loop is never run, so the tune stays pending; waiting exactly kSetWait is enough to give
  // it up.
  host.Advance(MqttCommands::kSetWait);
  EXPECT_EQ(commands.Poll(), std::vector<std::string>{R"({"id":"late","ok":false,"error":"not carried out in time"})"});
  // The late tune has been answered and holds no place, so it takes kMaxHeld new commands to fill
  // the list. They are sent with the clock still, so the tokens in hand must cover them and one
  // more, or that last one would be dropped silently.
  for (int n = 0; n < static_cast<int>(MqttCommands::kMaxHeld); ++n) commands.Take(R"({"mode": "FM"})");
  EXPECT_EQ(commands.Take(R"({"mode": "AM", "id": "more"})"),
            R"({"id":"more","ok":false,"error":"busy: too many commands waiting"})");
}

}  // namespace
}  // namespace sv::testing
