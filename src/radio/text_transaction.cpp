#include "radio/text_transaction.h"

#include "radio/reply_collector.h"

namespace sv {

Outcome TextTransaction(DriverContext& ctx, const TextCommand& command, const AnswerCheck& check, int* sends) {
  ctx.Flush();
  ReplyCollector collector(ctx.line.RxBuffer, command.terminator);
  std::size_t taken = 0;
  int unused = 0;
  int& sent = sends != nullptr ? *sends : unused;
  for (sent = 0; sent < command.maxSends;) {
    ++sent;
    if (!ctx.port.Output(command.text)) return Outcome::PortFailed;
    if (!command.verify.empty() && !ctx.port.Output(command.verify)) return Outcome::PortFailed;
    for (;;) {
      while (const auto answer = collector.Next())
        if (check(*answer) == Verdict::Complete) return Outcome::Answered;
      // A radio that keeps talking without answering cannot hold the command for ever.
      if (taken > kCommandByteBudget) return Outcome::Silent;
      const WaitEnd end = ctx.ReceiveWait();
      if (end == WaitEnd::Interrupted) return Outcome::Interrupted;
      if (end == WaitEnd::TimedOut) {
        if (!command.verify.empty()) return Outcome::Silent;
        break;  // a whole time-out of silence: send again
      }
      taken += ctx.CollectWaiting(collector);
    }
  }
  return Outcome::Silent;
}

void NoteOutcome(DriverContext& ctx, Outcome outcome, std::string_view notResponding, std::string_view respondingAgain) {
  if (outcome == Outcome::Interrupted) return;
  ctx.NoteAnswer(outcome == Outcome::Answered, notResponding, respondingAgain);
}

}  // namespace sv
