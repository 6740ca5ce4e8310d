#pragma once
// What the request loop is asked to do next, and how far it has got. Windows, file commands and
// the network post here; the loop's steps take what waits. A part that only posts requests and
// reads how they ended is given this alone.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/codes.h"
#include "core/request_ticket.h"
#include "core/tuning.h"

namespace sv {

// The request one step of the loop carries out, and the ticket of whoever posted it (none when
// what was posted had been replaced).
struct RequestStep {
  RequestCode code = RequestCode::Manual;
  std::uint64_t posted = 0;  // RequestsPosted when the step began
  std::shared_ptr<TicketState> ticket;

  void Settle(RequestOutcome outcome) const {
    if (ticket) ticket->outcome = outcome;
  }
};

class RequestQueue {
 public:
  RequestCode Request = RequestCode::Manual;
  RequestCode BaseMode = RequestCode::Manual;  // Manual, Scan or Search
  std::int32_t WaitFlag = 0;
  RequestCode AfterFileRequest = RequestCode::Manual;
  // The request the loop's current step carries out (a Manual step, Scan ...): with Request it
  // tells an idle Manual step from a loop that has work waiting.
  RequestCode LoopRequest = RequestCode::Manual;
  // Every post of a request counts here. A step of the loop that began after post n has
  // carried out every request up to n, or seen it replaced by a later one: RequestsDone.
  std::uint64_t RequestsPosted = 0;
  std::uint64_t RequestsDone = 0;
  // RequestsPosted when the loop's present step began: a higher count means work is waiting.
  std::uint64_t StepRequests = 0;
  bool RequestWaiting() const { return RequestsPosted != StepRequests; }
  // A request waits for another kind of step than the present one: listening and the pauses
  // between a step's exchanges give way to it. (One of the present step's own kind, Scan posted
  // during Scan, leaves the step to go on at its pace.)
  bool AnotherRequestWaits() const { return RequestWaiting() && Request != LoopRequest; }
  // Whether the radio answered the last request carried out (a request that needs no radio
  // counts as answered).
  bool LastRequestAnswered = true;
  // What a posted tune or recall is carried out with.
  Tuning Pending;

  // Run by every post before it returns: the owner drops a signal being held there.
  std::function<void()> onPost;

  // Posts a request for the loop, as every window and the network port do: it is carried out
  // after the step under way, never lost to it; a later post before then replaces it. The values
  // it needs are already pending. The ticket tells the poster when and how the request ended.
  RequestTicket PostRequest(RequestCode code);
  // What typing a frequency or choosing a modulation posts, and the network port's sets: tune
  // with these values.
  RequestTicket PostTune(std::int32_t freq, int mode, Flag att);
  // The ticket of the request waiting for the next step (empty when none waits): for a poster
  // whose post went through a window's control.
  RequestTicket WaitingTicket() const { return RequestTicket{waitingTicket_}; }

  // The requests as a start or a clear of everything leaves them.
  void Clear();

  // The loop's side. A step begins by taking what waits, with its ticket; it ends with the
  // ticket settled (carried out, unless the step said otherwise) and the count of what is done.
  RequestStep BeginStep();
  void EndStep(const RequestStep& step);

 private:
  // Shared by every post of the request that waits for the next step.
  std::shared_ptr<TicketState> waitingTicket_;
};

}  // namespace sv
