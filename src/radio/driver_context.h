#pragma once
// What every driver works with: the whole App, the port, the radio line's state and the receive
// wait; and the rule that logs one "not responding" and one "responding again" per outage, in
// each protocol's own words. Nothing narrows the App: drivers read and write its tuning state
// and signal level, log and yield through it, and read the selected radio's profile (Hamlib also
// the configuration's path, for the COM port's device); AOR8000's memory write reads the
// current channel's record and the step too.

#include <string>
#include <string_view>

#include "core/app.h"
#include "platform/serial_port.h"
#include "radio/radio_line_state.h"
#include "radio/receive_wait.h"
#include "radio/reply_collector.h"

namespace sv {

class DriverContext {
 public:
  DriverContext(App& app, CommPort& port, RadioLineState& line) : app(app), port(port), line(line) {}

  App& app;
  CommPort& port;
  RadioLineState& line;

  const RadioProfile& Radio() const { return app.SelectedRadio(); }
  // The wait for a reply to the command just sent, bounded by the profile's time-out.
  WaitEnd ReceiveWait();
  // Reads and drops whatever waits at the port.
  void DropWaiting();
  // Before a command: what is left of earlier answers (waiting at the port or kept in the
  // receive buffer) goes, so that it cannot be taken for this command's answer.
  void Flush();
  // Appends whatever waits at the port to `into`; the number of bytes taken.
  std::size_t TakeWaiting(std::string& into);
  // Hands whatever waits at the port to a text protocol's collector; the number of bytes taken.
  std::size_t CollectWaiting(ReplyCollector& collector);
  // After a command: logs `notResponding` when it went unanswered and the radio was not yet
  // known to be silent, or `respondingAgain` when it was answered after an outage.
  void NoteAnswer(bool answered, std::string_view notResponding, std::string_view respondingAgain);
};

}  // namespace sv
