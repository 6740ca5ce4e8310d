// Opening the selected radio's port: its settings, the failure box and the controls.

#include <gtest/gtest.h>

#include <functional>

#include "radio_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

TEST(PortSettingsText, BuiltFromTheProfileAsStored) {
  RadioProfile r;
  const std::tuple<int, int, int, const char*> cases[] = {
      {4, 8, 1, " 9600 N,8,1"}, {0, 8, 1, " 300 N,8,1"}, {5, 7, 2, "19200 N,7,2"}, {2, 7, 1, " 2400 N,7,1"}};
  for (const auto& [baud, data, stop, text] : cases) {
    r.BaudIndex = static_cast<std::int16_t>(baud);
    r.DataBits = static_cast<std::int16_t>(data);
    r.StopBits = static_cast<std::int16_t>(stop);
    EXPECT_EQ(PortSettingsText(r), std::optional<std::string>(text));
  }
  for (int bad : {-1, 6, 100}) {
    r.BaudIndex = static_cast<std::int16_t>(bad);
    EXPECT_EQ(PortSettingsText(r), std::nullopt) << bad;
  }
}

class OpenRadioPortTest : public RadioTest {};

TEST_F(OpenRadioPortTest, IcomPortOpensWithTheProfilesSettings) {
  app.Radios[0].ComPort = 3;
  radio.Line().RxBuffer = "left over";
  radio.Line().RadioSilent = kTrue;
  radio.OpenRadioPort();
  EXPECT_TRUE(port.PortOpen());
  EXPECT_EQ(port.GetCommPort(), 3);
  EXPECT_EQ(port.Settings(), " 9600 N,8,1");
  EXPECT_EQ(port.InputLen(), 0);
  EXPECT_FALSE(port.NullDiscard());
  EXPECT_EQ(port.GetHandshaking(), Handshaking::None);
  EXPECT_FALSE(port.DTREnable());
  EXPECT_FALSE(port.RTSEnable());
  EXPECT_TRUE(radio.Line().RxBuffer.empty());
  EXPECT_EQ(radio.Line().RadioSilent, kFalse);
  EXPECT_TRUE(port.Writes().empty());
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(display.calls, std::vector<std::string>{"EnableRadio"});
}

TEST_F(OpenRadioPortTest, FlowControlRaisesHandshakeDtrAndRts) {
  app.Radios[0].FlowControl = kTrue;
  app.Radios[0].BaudIndex = 5;
  app.Radios[0].DataBits = 7;
  app.Radios[0].StopBits = 2;
  radio.OpenRadioPort();
  EXPECT_EQ(port.Settings(), "19200 N,7,2");
  EXPECT_EQ(port.GetHandshaking(), Handshaking::RtsCts);
  EXPECT_TRUE(port.DTREnable());
  EXPECT_TRUE(port.RTSEnable());
}

TEST_F(OpenRadioPortTest, ReopeningClosesFirst) {
  radio.OpenRadioPort();
  radio.OpenRadioPort();
  EXPECT_EQ(port.Opens(), 2);
  EXPECT_EQ(port.Closes(), 1);
  EXPECT_TRUE(port.PortOpen());
}

TEST_F(OpenRadioPortTest, PortThatWillNotOpenIsReportedInABox) {
  app.Radios[0].ComPort = 2;
  radio.Line().RadioSilent = kTrue;
  port.SetOpenFails(true);
  radio.OpenRadioPort();
  ASSERT_EQ(host.Boxes().size(), 1u);
  const MessageBoxRequest& box = host.Boxes()[0];
  EXPECT_EQ(box.text, "Com port 2 Open Failed!");
  EXPECT_EQ(box.title, "Com Port Failure");
  EXPECT_EQ(box.icon, MsgIcon::Exclamation);
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(radio.Line().RadioSilent, kTrue);

  // The program works on without a radio: every operation finds the port closed.
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  radio.TuneRadio();
  radio.ReadRadioState();
  EXPECT_TRUE(port.Writes().empty());
}

TEST_F(OpenRadioPortTest, TheLogSaysWhyThePortDidNotOpen) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string line;
  };
  const Case cases[] = {
      {"missing", [&] { port.SetOpenFails(true, "/dev/ttyUSB1: missing"); }, "Com port 1 Open Failed: /dev/ttyUSB1: missing"},
      {"permission", [&] { port.SetOpenFails(true, "/dev/ttyS0: permission denied"); },
       "Com port 1 Open Failed: /dev/ttyS0: permission denied"},
      {"speed", [&] { app.Radios[0].BaudIndex = 9; }, "Com port 1 Open Failed: its line settings are not valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    port.SetOpenFails(false);
    app.Radios[0].BaudIndex = 4;
    c.arrange();
    const std::size_t boxes = host.Boxes().size();
    radio.OpenRadioPort();
    EXPECT_FALSE(port.PortOpen());
    ASSERT_EQ(host.Boxes().size(), boxes + 1);
    EXPECT_EQ(host.Boxes().back().text, "Com port 1 Open Failed!");
    EXPECT_EQ(log, std::vector<std::string>{c.line});
  }
}

TEST_F(OpenRadioPortTest, SpeedOutsideTheTableIsAFailedOpen) {
  app.Radios[0].BaudIndex = 9;
  radio.OpenRadioPort();
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "Com port 1 Open Failed!");
  EXPECT_FALSE(port.PortOpen());
}

TEST_F(OpenRadioPortTest, PortZeroOpensNothingAndShowsNothing) {
  app.Radios[0].ComPort = 0;
  radio.Line().RadioSilent = kTrue;
  radio.OpenRadioPort();
  EXPECT_EQ(port.Opens(), 0);
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(radio.Line().RadioSilent, kFalse);
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  radio.TuneRadio();
  radio.ReadRadioState();
  radio.StoreRadioChannel();
  radio.RecallRadioChannel();
  radio.SelectRadioVfo();
  radio.ReadRadioChannel();
  EXPECT_TRUE(port.Writes().empty());
}

TEST_F(OpenRadioPortTest, LocalClosesThePortAndKeepsRadioSilent) {
  radio.OpenRadioPort();
  Use(Protocol::Local);
  radio.Line().RadioSilent = kTrue;
  radio.OpenRadioPort();
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(port.Opens(), 1);
  EXPECT_EQ(radio.Line().RadioSilent, kTrue);
  EXPECT_EQ(display.Count("EnableRadio"), 2);
}

TEST_F(OpenRadioPortTest, KenwoodAndAorOpenThePortAndSendNothingYet) {
  for (Protocol p : {Protocol::Kenwood, Protocol::Aor3000, Protocol::Aor8000}) {
    Use(p);
    radio.OpenRadioPort();
    EXPECT_TRUE(port.PortOpen());
  }
  EXPECT_TRUE(port.Writes().empty());
}

TEST_F(OpenRadioPortTest, OptoDisablesTheMemoryControlsAndSendsTheStartCommand) {
  Use(Protocol::Opto, 0xAD);
  port.When(Bytes("FE FE AD 00 7F 02 FD"), Bytes("FE FE 00 AD FB FD"), milliseconds{5});
  radio.Line().RadioSilent = kTrue;
  radio.OpenRadioPort();
  std::erase(display.calls, "MessageLogChanged");
  EXPECT_EQ(display.calls, (std::vector<std::string>{"EnableRadio", "DisableRadio"}));
  EXPECT_EQ(port.WritesHex(), std::vector<std::string>{"FE FE AD 00 7F 02 FD"});
  EXPECT_EQ(log, std::vector<std::string>{"ICOM responding again.."});
  EXPECT_EQ(radio.Line().RadioSilent, kFalse);
}

TEST_F(OpenRadioPortTest, SilentOptoIsReportedAndTheOpenStillSucceeds) {
  Use(Protocol::Opto, 0xAD);
  radio.OpenRadioPort();
  EXPECT_EQ(port.Writes().size(), 4u);
  EXPECT_EQ(log, std::vector<std::string>{"ICOM not responding! Cmd=127"});
  EXPECT_EQ(radio.Line().RadioSilent, kFalse);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(OpenRadioPortTest, NoWindowsNeeded) {
  app.ClearDisplay();
  Use(Protocol::Opto, 0xAD);
  radio.OpenRadioPort();
  EXPECT_TRUE(port.PortOpen());
}

}  // namespace
}  // namespace sv::testing
