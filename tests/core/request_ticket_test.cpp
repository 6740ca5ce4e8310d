// What a posted request's ticket says: waiting until the loop carries it out, then whether the
// radio answered; replaced when another kind of request came first; one outcome for posts of the
// same request that the loop carries out together.

#include "core/request_ticket.h"

#include <gtest/gtest.h>

#include "core/app.h"
#include "answering_radio.h"
#include "test_host.h"

namespace sv::testing {
namespace {

class RequestTicketTest : public ::testing::Test {
 protected:
  RequestTicketTest() { app.SetRadio(radio); }
  TestHost host;
  App app{host};
  AnsweringRadio radio;
};

TEST_F(RequestTicketTest, ATuneIsWaitingUntilCarriedOutThenSaysWhetherTheRadioAnswered) {
  for (const bool answers : {true, false}) {
    RequestTicket ticket = app.Queue.PostTune(14652000, 1, kFalse);
    EXPECT_EQ(ticket.Outcome(), RequestOutcome::Waiting);
    EXPECT_EQ(ticket.Code(), RequestCode::Tune);
    radio.answers = answers;
    app.RunRequestStep();
    EXPECT_EQ(ticket.Outcome(), answers ? RequestOutcome::Answered : RequestOutcome::NotAnswered);
    EXPECT_EQ(app.Cur.Freq, 14652000);
  }
}

TEST_F(RequestTicketTest, PostsOfTheSameRequestShareTheStepThatCarriesThemOut) {
  RequestTicket first = app.Queue.PostTune(14652000, 1, kFalse);
  RequestTicket second = app.Queue.PostTune(14600000, 4, kFalse);
  app.RunRequestStep();
  EXPECT_EQ(first.Outcome(), RequestOutcome::Answered);
  EXPECT_EQ(second.Outcome(), RequestOutcome::Answered);
  EXPECT_EQ(app.Cur.Freq, 14600000) << "the later tune's values";
}

TEST_F(RequestTicketTest, AnotherKindOfRequestReplacesAWaitingOne) {
  RequestTicket tune = app.Queue.PostTune(14652000, 1, kFalse);
  RequestTicket scan = app.Queue.PostRequest(RequestCode::Manual);
  EXPECT_EQ(tune.Outcome(), RequestOutcome::Replaced) << "at once: it will never run";
  EXPECT_EQ(scan.Outcome(), RequestOutcome::Waiting);
  app.RunRequestStep();
  EXPECT_EQ(scan.Outcome(), RequestOutcome::Answered);
  EXPECT_NE(app.Cur.Freq, 14652000);
}

TEST_F(RequestTicketTest, APostDuringAStepWaitsForTheNextOne) {
  RequestTicket first = app.Queue.PostTune(14652000, 1, kFalse);
  RequestTicket during;
  // The radio's exchange is where the loop yields, and where a window or a client posts.
  class PostingRadio : public AnsweringRadio {
   public:
    explicit PostingRadio(App& app, RequestTicket& during) : app_(app), during_(during) {}
    void TuneRadio() override {
      if (!posted_) during_ = app_.Queue.PostTune(14600000, 1, kFalse);
      posted_ = true;
    }

   private:
    App& app_;
    RequestTicket& during_;
    bool posted_ = false;
  } posting{app, during};
  app.SetRadio(posting);
  app.RunRequestStep();
  EXPECT_EQ(first.Outcome(), RequestOutcome::Answered);
  EXPECT_EQ(during.Outcome(), RequestOutcome::Waiting);
  app.RunRequestStep();
  EXPECT_EQ(during.Outcome(), RequestOutcome::Answered);
  EXPECT_EQ(app.Cur.Freq, 14600000);
  app.SetRadio(radio);
}

TEST_F(RequestTicketTest, AnEmptyTicketWaitsForNothing) {
  const RequestTicket none;
  EXPECT_TRUE(none.Done());
  EXPECT_TRUE(none.Succeeded());
  EXPECT_TRUE(app.Queue.WaitingTicket().Done());
}

}  // namespace
}  // namespace sv::testing
