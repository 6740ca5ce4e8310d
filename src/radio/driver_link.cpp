#include "radio/driver_link.h"

#include "radio/receive_wait.h"

namespace sv {

WaitEnd DriverLink::ReceiveWait() { return sv::ReceiveWait(app, port); }

void DriverLink::Flush() {
  DropWaiting();
  state.RxBuffer.clear();
}

void DriverLink::DropWaiting() {
  if (port.InBufferCount() > 0) port.Input();
}

std::size_t DriverLink::TakeWaiting(std::string& into) {
  if (port.InBufferCount() <= 0) return 0;
  const std::string bytes = port.Input();
  into += bytes;
  return bytes.size();
}

std::size_t DriverLink::CollectWaiting(ReplyCollector& collector) {
  std::string bytes;
  const std::size_t taken = TakeWaiting(bytes);
  collector.Add(bytes);
  return taken;
}

void DriverLink::NoteAnswer(bool answered, std::string_view notResponding, std::string_view respondingAgain) {
  if (!answered && state.RadioSilent == kFalse) {
    app.LogMessage(std::string(notResponding));
    state.RadioSilent = kTrue;
  } else if (answered && state.RadioSilent != kFalse) {
    app.LogMessage(std::string(respondingAgain));
    state.RadioSilent = kFalse;
  }
}

}  // namespace sv
