// A request posted while the Manual step talks to the radio, before its signal read, finds no
// signal to turn off; the listening that follows must still give way to it rather than wait for
// the carrier to end (a weather broadcast never does).

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace sv::testing {
namespace {

TEST_F(EngineTest, ARequestPostedBeforeTheSignalReadEndsTheHold) {
  UseProtocol(Protocol::Icom);
  app.Cur.Freq = 16255000;
  app.Cur.Mode = 1;
  // A carrier that lasts for a thousand reads, then ends (so that a faulty hold ends too).
  int readsLeft = 1000;
  radio.signal = [&readsLeft](const App&) { return readsLeft-- > 0 ? 6 : 0; };
  // A tune arrives (from the network, say) while the step reads the radio's state.
  radio.state = [](App& a) { a.Queue.PostTune(14652000, 1, kFalse); };
  app.Queue.Request = RequestCode::Manual;
  app.RunRequestStep();
  EXPECT_LT(radio.Count("Read"), 5) << "the hold waited for the carrier to end";
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune) << "the tune waits for the next step";
  radio.state = nullptr;
  app.RunRequestStep();
  EXPECT_EQ(app.Cur.Freq, 14652000);
}

TEST_F(EngineTest, ARequestPostedBeforeTheSignalReadLeavesASignalThatComesAndGoes) {
  UseProtocol(Protocol::Kenwood);
  app.Cur.Freq = 16255000;
  app.Cur.Mode = 1;
  int reads = 0;
  radio.signal = [&reads](const App&) { return ++reads < 1000 && reads % 2 == 0 ? 6 : 0; };
  radio.state = [](App& a) { a.Queue.PostTune(14652000, 1, kFalse); };
  app.Queue.Request = RequestCode::Manual;
  app.RunRequestStep();
  EXPECT_LT(radio.Count("Read"), 5) << "the listening waited for the signal to end";
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
}

TEST_F(EngineTest, AHoldIsKeptWhenNothingWasPosted) {
  UseProtocol(Protocol::Icom);
  app.Cur.Freq = 16255000;
  app.Cur.Mode = 1;
  int readsLeft = 50;
  radio.signal = [&readsLeft](const App&) { return readsLeft-- > 0 ? 6 : 0; };
  app.Queue.Request = RequestCode::Manual;
  app.RunRequestStep();
  EXPECT_GE(radio.Count("Read"), 50) << "held for as long as the signal lasted";
}

}  // namespace
}  // namespace sv::testing
