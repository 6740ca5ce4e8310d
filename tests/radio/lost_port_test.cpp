// A radio whose device goes away and comes back: what is sent again when it returns, and what
// stops the port being tried again.

#include <gtest/gtest.h>

#include "radio_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

class LostPortTest : public RadioTest {
 protected:
  void Unplug() {
    port.SetDeviceLost(true);
    radio.ReadRadioState();
    radio.ReadRadioState();
    ASSERT_FALSE(port.PortOpen());
    port.ClearWrites();
  }
  void Wait(std::chrono::milliseconds span) {
    host.RunUntil([] { return false; }, span);
  }
};

TEST_F(LostPortTest, OptoInterfaceIsPutUnderRemoteControlAgain) {
  Use(Protocol::Opto, 0xAD);
  port.When(Bytes("FE FE AD 00 7F 02 FD"), Bytes("FE FE 00 AD FB FD"));
  Open();
  app.Cur.Freq = 14652000;
  Unplug();
  port.SetDeviceLost(false);
  Wait(kPortReopenInterval + 100ms);
  ASSERT_TRUE(port.PortOpen());
  // The remote-control command goes out with the first operation after the port is back, not
  // inside the yield that reopened it.
  EXPECT_TRUE(port.Writes().empty());
  radio.ReadRadioState();
  ASSERT_FALSE(port.Writes().empty());
  EXPECT_EQ(Hex(port.Writes().front()), "FE FE AD 00 7F 02 FD");
  EXPECT_EQ(LogCount("ICOM responding again.."), 1);
}

TEST_F(LostPortTest, DeviceStillMissingIsTriedEveryFewSeconds) {
  Open();
  app.Cur.Freq = 14652000;
  Unplug();
  const int closes = port.Closes();
  port.SetOpenFails(true);  // the adapter is back, but the node cannot be opened yet
  port.SetDeviceLost(false);
  Wait(4 * kPortReopenInterval);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(port.Closes(), closes);
  EXPECT_TRUE(host.Boxes().empty());
  port.SetOpenFails(false);
  Wait(kPortReopenInterval);
  EXPECT_TRUE(port.PortOpen());
  EXPECT_EQ(LogCount("Com port 1 open again"), 1);
}

TEST_F(LostPortTest, ChoosingAnotherRadioStopsTheRetries) {
  Open();
  app.Cur.Freq = 14652000;
  Unplug();
  app.Radios[1].Protocol = Protocol::Local;
  app.CurRadio = 1;
  radio.OpenRadioPort();
  EXPECT_FALSE(radio.Reopen_Timer().Running());
  port.SetDeviceLost(false);
  Wait(2 * kPortReopenInterval);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(LogCount("Com port 1 open again"), 0);
}

TEST_F(LostPortTest, Aor3000BankIsSelectedAfresh) {
  Use(Protocol::Aor3000);
  Open();
  radio.Line().Aor3000Bank = 3;
  Unplug();
  port.SetDeviceLost(false);
  Wait(kPortReopenInterval + 100ms);
  ASSERT_TRUE(port.PortOpen());
  EXPECT_EQ(radio.Line().Aor3000Bank, -1);
}

}  // namespace
}  // namespace sv::testing
