/*
 * Drains the serial port for the drivers, dropping or passing on what waits there, and logs only
 * changes between a silent and an answering radio.
 */
#include "radio/driver_context.h"

namespace sv {

void DriverContext::Flush() {
  DropWaiting();
  line.RxBuffer.clear();
}

void DriverContext::DropWaiting() {
  if (port.InBufferCount() > 0) port.Input();
}

std::size_t DriverContext::TakeWaiting(std::string& into) {
  if (port.InBufferCount() <= 0) return 0;
  const std::string bytes = port.Input();
  into += bytes;
  return bytes.size();
}

std::size_t DriverContext::CollectWaiting(ReplyCollector& collector) {
  std::string bytes;
  const std::size_t taken = TakeWaiting(bytes);
  // Add runs even when nothing waited, then with an empty string.
  collector.Add(bytes);
  return taken;
}

void DriverContext::NoteAnswer(bool answered, std::string_view notResponding, std::string_view respondingAgain) {
  // RadioSilent is reached through a reference, so copies of this context share one outage state.
  if (!answered && line.RadioSilent == kFalse) {
    Log(std::string(notResponding));
    line.RadioSilent = kTrue;
  } else if (answered && line.RadioSilent != kFalse) {
    Log(std::string(respondingAgain));
    line.RadioSilent = kFalse;
  }
}

}  // namespace sv
