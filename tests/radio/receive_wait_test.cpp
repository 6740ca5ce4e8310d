// The receive wait on the virtual clock: its time-out, its bounds and what ends it early.

#include <gtest/gtest.h>

#include "radio/receive_wait.h"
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

TEST_F(ReceiveWaitTest, UntimedPauseLastsItsTimeWhateverThePortHolds) {
  // Idle in Manual mode the pause paces the polls; with work waiting it is short.
  struct Case {
    std::int32_t timeout;
    RequestCode request;
    milliseconds length;
  };
  for (const Case c : {Case{0, RequestCode::Manual, kIdlePause}, Case{-20, RequestCode::Manual, kIdlePause},
                       Case{0, RequestCode::Scan, kBusyPauseSleep}}) {
    app.Radios[0].Timeout = c.timeout;
    app.Queue.Request = c.request;
    app.Queue.LoopRequest = c.request;
    port.Deliver(Bytes("FE FE 00 08 FB FD"));
    const auto [time, yields] = Wait();
    EXPECT_EQ(time, c.length) << c.timeout;
    EXPECT_EQ(app.Queue.WaitFlag, kUntimedPauseFlag) << c.timeout;
    EXPECT_FALSE(app.Radio_Timer.Running());
    port.Input();
  }
}

TEST_F(ReceiveWaitTest, PostedRequestEndsAListeningPauseAtOnce) {
  // A network client's set is answered once the loop has carried it out: were the idle pause
  // waited out, every set would cost up to its 100 ms.
  struct Case {
    std::int32_t timeout;
    milliseconds postAt;
  };
  for (const Case c : {Case{0, milliseconds{10}}, Case{0, milliseconds{1}}, Case{150, milliseconds{20}}}) {
    app.Radios[0].Timeout = c.timeout;
    app.Queue.Request = RequestCode::Manual;
    app.Queue.LoopRequest = RequestCode::Manual;
    app.Queue.StepRequests = app.Queue.RequestsPosted;
    host.After(c.postAt, [this] { app.Queue.PostTune(14652000, 1, kFalse); });
    const milliseconds t0 = host.Elapsed();
    EXPECT_EQ(ReceiveWait(app, port, WaitFor::Nothing), WaitEnd::Interrupted) << c.timeout;
    EXPECT_EQ(host.Elapsed() - t0, c.postAt) << c.timeout;
    EXPECT_FALSE(app.Radio_Timer.Running());
    // The tune still waits for the next step: a pause that begins now ends at once too (the
    // client's next set may arrive before the step's pause has begun).
    const milliseconds t1 = host.Elapsed();
    EXPECT_EQ(ReceiveWait(app, port, WaitFor::Nothing), WaitEnd::Interrupted) << c.timeout;
    EXPECT_EQ(host.Elapsed(), t1) << c.timeout;
  }
  // Scan posted again during Scan is carried out by the step under way: its pauses still pace it.
  for (const std::int32_t timeout : {0, 40}) {
    app.Radios[0].Timeout = timeout;
    app.Queue.Request = RequestCode::Scan;
    app.Queue.LoopRequest = RequestCode::Scan;
    app.Queue.StepRequests = app.Queue.RequestsPosted;
    app.Queue.PostRequest(RequestCode::Scan);
    const milliseconds t0 = host.Elapsed();
    EXPECT_EQ(ReceiveWait(app, port, WaitFor::Nothing), WaitEnd::TimedOut) << timeout;
    EXPECT_EQ(host.Elapsed() - t0, timeout == 0 ? kBusyPauseSleep : milliseconds{timeout});
  }
}

TEST_F(ReceiveWaitTest, UntimedReplyWaitIsLongEnoughForTheLineSpeed) {
  app.Radios[0].Timeout = 0;
  struct Case {
    std::int16_t baudIndex;
    milliseconds timeout;
  };
  // 200 ms, and four characters of ten bits at the profile's speed.
  for (const Case c : {Case{4, milliseconds{205}}, Case{5, milliseconds{203}}, Case{0, milliseconds{334}}}) {
    app.Radios[0].BaudIndex = c.baudIndex;
    EXPECT_EQ(ReplyTimeout(app.Radios[0]), c.timeout) << c.baudIndex;
    const milliseconds t0 = host.Elapsed();
    EXPECT_EQ(ReceiveWait(app, port, WaitFor::Reply), WaitEnd::TimedOut);
    EXPECT_EQ(host.Elapsed() - t0, c.timeout);
  }
  // A byte ends it as with a time-out.
  port.Deliver(Bytes("FE"), milliseconds{30});
  const milliseconds t0 = host.Elapsed();
  EXPECT_EQ(ReceiveWait(app, port, WaitFor::Reply), WaitEnd::Data);
  EXPECT_EQ(host.Elapsed() - t0, milliseconds{30});
}

TEST_F(ReceiveWaitTest, PostedRequestLetsTheCommandOnTheWireHaveItsTimeButNoSecondTry) {
  // A posted tune leaves the command on the wire its whole time-out; then the exchange gives up
  // quietly, so the tune is carried out after one time-out rather than after every retry.
  app.Radios[0].Timeout = 80;
  host.After(milliseconds{10}, [this] { app.Queue.PostRequest(RequestCode::Tune); });
  milliseconds t0 = host.Elapsed();
  EXPECT_EQ(ReceiveWait(app, port, WaitFor::Reply), WaitEnd::Interrupted);
  EXPECT_EQ(host.Elapsed() - t0, milliseconds{80});
  // Its answer, when it comes in time, is still taken.
  port.Deliver(Bytes("FE"), milliseconds{30});
  t0 = host.Elapsed();
  EXPECT_EQ(ReceiveWait(app, port, WaitFor::Reply), WaitEnd::Data);
  EXPECT_EQ(host.Elapsed() - t0, milliseconds{30});
  // With nothing waiting, a silent radio is a time-out.
  port.Input();
  app.Queue.StepRequests = app.Queue.RequestsPosted;
  EXPECT_EQ(ReceiveWait(app, port, WaitFor::Reply), WaitEnd::TimedOut);
}

TEST_F(ReceiveWaitTest, ModeChangeInterruptsAReplyWait) {
  app.Radios[0].Timeout = 200;
  host.After(milliseconds{30}, [this] {
    app.Queue.PostRequest(RequestCode::Scan);
    app.Queue.WaitFlag = 1;
  });
  const milliseconds t0 = host.Elapsed();
  EXPECT_EQ(ReceiveWait(app, port, WaitFor::Reply), WaitEnd::Interrupted);
  EXPECT_EQ(host.Elapsed() - t0, milliseconds{30});
}

TEST_F(ReceiveWaitTest, TimeoutEndsTheWait) {
  app.Radios[0].Timeout = 50;
  const auto [time, yields] = Wait();
  EXPECT_EQ(time, milliseconds{50});
  EXPECT_FALSE(app.Radio_Timer.Running());
  EXPECT_EQ(app.Radio_Timer.Interval(), milliseconds{50});
}

TEST_F(ReceiveWaitTest, FirstByteEndsTheWait) {
  app.Radios[0].Timeout = 200;
  port.Deliver(Bytes("FE"), milliseconds{20});
  const auto [time, yields] = Wait();
  EXPECT_EQ(time, milliseconds{20});
  EXPECT_EQ(app.Queue.WaitFlag, 0);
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
  host.After(milliseconds{30}, [this] { app.Queue.WaitFlag = 1; });
  const auto [time, yields] = Wait();
  EXPECT_EQ(time, milliseconds{30});
  EXPECT_FALSE(app.Radio_Timer.Running());
}

TEST_F(ReceiveWaitTest, LongTimeoutIsWaitedInFullNotCountedInYields) {
  app.Radios[0].Timeout = 5000;
  const auto [time, yields] = Wait();
  EXPECT_EQ(time, milliseconds{5000});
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
