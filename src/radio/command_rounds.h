#pragma once
// The rounds of a text protocol's command: the command goes out again after a round that
// brought nothing, up to the driver's number of sends, and the rounds end once the answer has
// taken more than the byte budget. The driver waits, decodes and ends the rounds itself.

#include <cstddef>
#include <string>

#include "radio/driver_link.h"
#include "radio/reply_collector.h"

namespace sv {

class CommandRounds {
 public:
  // `clearOnSend`: each send starts the receive buffer afresh.
  CommandRounds(DriverLink& link, const std::string& text, int maxSends, ReplyCollector& collector, bool clearOnSend)
      : link_(link), text_(text), maxSends_(maxSends), collector_(collector), clearOnSend_(clearOnSend) {}

  // The head of a round: sends the command when it is due. False when the rounds are over: the
  // budget is spent, the sends are used up, or the port took nothing.
  bool Begin() {
    if (taken_ > kCommandByteBudget) return false;
    if (!due_) return true;
    if (sends_ == maxSends_) return false;
    if (clearOnSend_) link_.state.RxBuffer.clear();
    if (!link_.port.Output(text_)) return false;
    ++sends_;
    return true;
  }
  // Hands what has come in to the collector; a round that brought nothing makes the next one send.
  void Collect() {
    const std::size_t arrived = link_.CollectWaiting(collector_);
    taken_ += arrived;
    due_ = arrived == 0;
  }
  // Part of an answer came: the next round waits for the rest rather than sending.
  void Heard() { due_ = false; }
  int Sends() const { return sends_; }

 private:
  DriverLink& link_;
  const std::string& text_;
  const int maxSends_;
  ReplyCollector& collector_;
  const bool clearOnSend_;
  int sends_ = 0;
  bool due_ = true;
  std::size_t taken_ = 0;
};

}  // namespace sv
