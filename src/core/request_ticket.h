#pragma once
// What a poster of a request holds to learn how it ended. The loop carries out one request at a
// time and a later post replaces a waiting one, so at most two tickets' worth of state is alive:
// the request waiting for the next step and the one the present step carries out. Posts of the
// same request before it is carried out share one outcome (a second tune merges into the first).

#include <memory>

#include "core/codes.h"

namespace sv {

enum class RequestOutcome {
  Waiting,      // not carried out yet
  Answered,     // carried out, and the radio answered (or none was needed)
  NotAnswered,  // carried out, and the radio did not answer
  Replaced,     // another kind of request was posted before this one was carried out
};

struct TicketState {
  RequestCode code = RequestCode::Manual;
  RequestOutcome outcome = RequestOutcome::Waiting;
};

class RequestTicket {
 public:
  // An empty ticket: nothing was posted, so nothing is waited for.
  RequestTicket() = default;
  explicit RequestTicket(std::shared_ptr<const TicketState> state) : state_(std::move(state)) {}

  RequestOutcome Outcome() const { return state_ ? state_->outcome : RequestOutcome::Answered; }
  bool Done() const { return Outcome() != RequestOutcome::Waiting; }
  bool Succeeded() const { return Outcome() == RequestOutcome::Answered; }
  RequestCode Code() const { return state_ ? state_->code : RequestCode::Manual; }

 private:
  std::shared_ptr<const TicketState> state_;
};

}  // namespace sv
