// The receive wait on the virtual clock: its time-out, its bounds and what ends it early.

#include <gtest/gtest.h>

#include "radio_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

class ReceiveWaitTest : public RadioTest {
 protected:
  ReceiveWaitTest() { Open(); }

  // Runs one wait; returns how long it took on the virtual clock and how many yields.
  std::pair<milliseconds, std::uint64_t> Wait() {
    const milliseconds t0 = host.Elapsed();
    const std::uint64_t y0 = host.Yields();
    radio.ReceiveWait();
    return {host.Elapsed() - t0, host.Yields() - y0};
  }
};

TEST_F(ReceiveWaitTest, WithoutTimeoutItIsAHundredYieldsWhateverThePortHolds) {
  for (std::int32_t timeout : {0, -20}) {
    app.Radios[0].Timeout = timeout;
    port.Deliver(Bytes("FE FE 00 08 FB FD"));
    const auto [time, yields] = Wait();
    EXPECT_EQ(yields, 100u) << timeout;
    EXPECT_EQ(app.WaitFlag, 101) << timeout;
    EXPECT_FALSE(app.Radio_Timer.Running());
  }
}

TEST_F(ReceiveWaitTest, TimeoutEndsTheWaitThroughTheRadioTimer) {
  app.Radios[0].Timeout = 50;
  const auto [time, yields] = Wait();
  EXPECT_EQ(time, milliseconds{50});
  EXPECT_EQ(app.WaitFlag, 1);
  EXPECT_FALSE(app.Radio_Timer.Running());
  EXPECT_EQ(app.Radio_Timer.Interval(), milliseconds{50});
}

TEST_F(ReceiveWaitTest, FirstByteEndsTheWait) {
  app.Radios[0].Timeout = 200;
  port.Deliver(Bytes("FE"), milliseconds{20});
  const auto [time, yields] = Wait();
  EXPECT_EQ(time, milliseconds{20});
  EXPECT_EQ(app.WaitFlag, 0);
  EXPECT_FALSE(app.Radio_Timer.Running());
  EXPECT_EQ(port.InBufferCount(), 1);  // the wait only looks
}

TEST_F(ReceiveWaitTest, BytesAlreadyWaitingEndItAtOnce) {
  app.Radios[0].Timeout = 200;
  port.Deliver(Bytes("FE"));
  host.Yield();
  const auto [time, yields] = Wait();
  EXPECT_EQ(yields, 0u);
}

TEST_F(ReceiveWaitTest, RaisedWaitFlagEndsItAtOnce) {
  // A mode button clicked during the wait.
  app.Radios[0].Timeout = 200;
  host.After(milliseconds{30}, [this] { app.WaitFlag = 1; });
  const auto [time, yields] = Wait();
  EXPECT_EQ(time, milliseconds{30});
  EXPECT_FALSE(app.Radio_Timer.Running());
}

TEST_F(ReceiveWaitTest, AThousandYieldsAtMost) {
  app.Radios[0].Timeout = 60000;
  const auto [time, yields] = Wait();
  EXPECT_EQ(yields, 1000u);
  EXPECT_FALSE(app.Radio_Timer.Running());
}

TEST_F(ReceiveWaitTest, ClosedPortWaitsForTheTimeout) {
  port.SetPortOpen(false);
  app.Radios[0].Timeout = 40;
  const auto [time, yields] = Wait();
  EXPECT_EQ(time, milliseconds{40});
}

}  // namespace
}  // namespace sv::testing
