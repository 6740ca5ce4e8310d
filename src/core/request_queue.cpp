/*
 * Holds a single slot for the next request instead of a list. A post writes its code there and
 * shares or replaces the waiting ticket; BeginStep hands the code, count and ticket to the loop,
 * and EndStep settles that same step and publishes its count.
 */
#include "core/request_queue.h"

namespace sv {

RequestTicket RequestQueue::PostRequest(RequestCode code) {
  if (waitingTicket_ && waitingTicket_->code != code) {
    waitingTicket_->outcome = RequestOutcome::Replaced;
    waitingTicket_.reset();
  }
  if (!waitingTicket_) waitingTicket_ = std::make_shared<TicketState>(TicketState{code, RequestOutcome::Waiting});
  Request = code;
  ++RequestsPosted;
  if (onPost) onPost();
  return RequestTicket{waitingTicket_};
}

RequestTicket RequestQueue::PostTune(std::int32_t freq, int mode, Flag att) {
  Pending.Freq = freq;
  Pending.Mode = static_cast<std::uint8_t>(mode);
  Pending.Att = att;
  return PostRequest(RequestCode::Tune);
}

void RequestQueue::Clear() {
  Request = RequestCode::Manual;
  BaseMode = RequestCode::Manual;
  AfterFileRequest = RequestCode::Manual;
  Pending = Tuning{};
}

RequestStep RequestQueue::BeginStep() {
  RequestStep step{Request, RequestsPosted, std::move(waitingTicket_)};
  waitingTicket_.reset();
  StepRequests = step.posted;
  LoopRequest = step.code;
  if (step.ticket && step.ticket->code != step.code) {
    // The request was changed without a post (a file's command): what was posted never runs.
    step.ticket->outcome = RequestOutcome::Replaced;
    step.ticket.reset();
  }
  return step;
}

void RequestQueue::EndStep(const RequestStep& step) {
  if (step.ticket && step.ticket->outcome == RequestOutcome::Waiting) step.ticket->outcome = RequestOutcome::Answered;
  // The count from the step's start, not the current one: if BeginStep saw 5 and a post came
  // since, 5 is stored while RequestsPosted is 6.
  RequestsDone = step.posted;
  WaitFlag = 1;
}

}  // namespace sv
