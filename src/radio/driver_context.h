#pragma once
// What every driver works with: the port, the radio line's state, the selected radio's profile,
// the event host (its clock and its yields), the message log and the wait for a reply, which the
// request loop's side provides; and the rule that logs one "not responding" and one "responding
// again" per outage, in each protocol's own words. The tuning state is not here: a driver is
// handed what to send and returns what it heard (radio_values.h).

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/records.h"
#include "platform/event_host.h"
#include "platform/serial_port.h"
#include "radio/radio_line_state.h"
#include "radio/reply_collector.h"
#include "radio/wait_end.h"

namespace sv {

class DriverContext {
 public:
  using ProfileSource = std::function<const RadioProfile&()>;
  using LogSink = std::function<void(const std::string&)>;
  using Wait = std::function<WaitEnd(WaitFor)>;

  DriverContext(CommPort& port, RadioLineState& line, EventHost& host, ProfileSource profile, LogSink log, Wait wait)
      : port(port),
        line(line),
        host(host),
        profile_(std::move(profile)),
        log_(std::move(log)),
        wait_(std::move(wait)) {}

  CommPort& port;
  RadioLineState& line;
  EventHost& host;

  // The selected radio's profile, as it stands now (the user may change it between operations).
  const RadioProfile& Radio() const { return profile_(); }
  void Log(const std::string& text) const { log_(text); }
  // The wait for a reply to the command just sent, bounded by the profile's time-out.
  WaitEnd ReceiveWait() const { return wait_(WaitFor::Reply); }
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

 private:
  ProfileSource profile_;
  LogSink log_;
  Wait wait_;
};

}  // namespace sv
