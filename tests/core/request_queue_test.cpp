// The queue between the posters and the loop, without an application around it: what a step
// takes, what it leaves for the next one, and what it counts.

#include "core/request_queue.h"

#include <gtest/gtest.h>

namespace sv::testing {
namespace {

// Follows two requests through one step. BeginStep takes the waiting tune, a scan is posted before
// EndStep, and closing the step may settle the tune only.
TEST(RequestQueue, AStepTakesWhatWaitsAndAPostDuringItIsLeftForTheNext) {
  RequestQueue queue;
  EXPECT_FALSE(queue.RequestWaiting());
  const RequestTicket tune = queue.PostTune(14652000, 3, kTrue);
  EXPECT_TRUE(queue.RequestWaiting());
  // The values of the tune wait in Pending until a step uses them; the request itself carries just
  // the code.
  EXPECT_EQ(queue.Pending, (Tuning{14652000, 3, kTrue, 0}));

  const RequestStep step = queue.BeginStep();
  EXPECT_EQ(step.code, RequestCode::Tune);
  EXPECT_EQ(queue.LoopRequest, RequestCode::Tune);
  EXPECT_FALSE(queue.RequestWaiting()) << "taken by the step";
  EXPECT_TRUE(queue.WaitingTicket().Done()) << "nothing else waits";

  const RequestTicket during = queue.PostRequest(RequestCode::Scan);
  EXPECT_TRUE(queue.RequestWaiting());
  EXPECT_EQ(tune.Outcome(), RequestOutcome::Waiting) << "another kind replaces only what waits";
  queue.EndStep(step);

  EXPECT_EQ(tune.Outcome(), RequestOutcome::Answered);
  EXPECT_EQ(during.Outcome(), RequestOutcome::Waiting);
  // Two were posted and one is done: EndStep counts what its step took, not all that has been
  // posted by then.
  EXPECT_EQ(queue.RequestsDone, 1u) << "the post during the step is not done yet";
  EXPECT_EQ(queue.RequestsPosted, 2u);
  EXPECT_EQ(queue.WaitFlag, 1);
}

TEST(RequestQueue, AStepKeepsTheOutcomeItSettledAndSettlesOnlyWhatStillWaits) {
  // The three cases cover an outcome set to failure, one set to success, and one left open during
  // the step.
  for (const RequestOutcome settled :
       {RequestOutcome::NotAnswered, RequestOutcome::Answered, RequestOutcome::Waiting}) {
    RequestQueue queue;
    const RequestTicket ticket = queue.PostRequest(RequestCode::MemoryToVfo);
    const RequestStep step = queue.BeginStep();
    step.Settle(settled);
    queue.EndStep(step);
    // EndStep turns an outcome that is still Waiting into Answered, so a step that reports nothing
    // counts as a success. NotAnswered has to be settled before EndStep to be kept.
    EXPECT_EQ(ticket.Outcome(), settled == RequestOutcome::Waiting ? RequestOutcome::Answered : settled);
  }
}

TEST(RequestQueue, ARequestChangedWithoutAPostReplacesWhatWasPosted) {
  // A file's command sets the request itself: the tune posted before it never runs.
  RequestQueue queue;
  const RequestTicket tune = queue.PostTune(14652000, 1, kFalse);
  // No ticket belongs to this change. BeginStep finds a code other than the posted one, takes it,
  // and marks the tune's ticket as replaced.
  queue.Request = RequestCode::RecallChannel;
  const RequestStep step = queue.BeginStep();
  EXPECT_EQ(step.code, RequestCode::RecallChannel);
  EXPECT_EQ(tune.Outcome(), RequestOutcome::Replaced);
  step.Settle(RequestOutcome::NotAnswered);
  // The step ends as NotAnswered, and that must not reach the ticket of the tune, which was
  // settled when the step began.
  queue.EndStep(step);
  EXPECT_EQ(tune.Outcome(), RequestOutcome::Replaced) << "the step's outcome is not the tune's";
}

TEST(RequestQueue, EveryPostTellsTheOwnerBeforeItReturns) {
  RequestQueue queue;
  std::uint64_t seen = 0;
  // Copies the counter from inside the callback, which proves that the post is already counted
  // when the owner hears of it.
  queue.onPost = [&] { seen = queue.RequestsPosted; };
  queue.PostRequest(RequestCode::Scan);
  EXPECT_EQ(seen, 1u);
  queue.PostTune(100, 1, kFalse);
  EXPECT_EQ(seen, 2u) << "a tune is a post too";
  EXPECT_EQ(queue.Request, RequestCode::Tune);
}

}  // namespace
}  // namespace sv::testing
