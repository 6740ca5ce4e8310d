#pragma once
// The text protocol of Hamlib's rigctld, as a plain model: lines in, answers out, no sockets.
// Reads answer from the tuning state; sets post requests as the windows do, so the radio is only
// ever touched by the request loop.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/radio_selection.h"
#include "core/request_queue.h"
#include "core/tuning.h"
#include "platform/event_host.h"

namespace sv {

// The one set that needs a window: the VFO button, which both switches the radio and shows the
// VFO chosen. Tunes are posted to the request queue.
class FrontPanel {
 public:
  virtual ~FrontPanel() = default;
  // Select VFO B (true) or A, as the VFO button does when it shows the other one; the ticket
  // of the request that posted, or an empty one when the VFO was already the one asked for.
  virtual RequestTicket SelectVfo(bool vfoB) = 0;
};

// The longest line a client may send; a longer one closes that client.
inline constexpr std::size_t kRigctlMaxLine = 1024;

// Hamlib's return codes as they appear after "RPRT".
enum class RigError : int { Ok = 0, Invalid = -1, Timeout = -5, NotAvailable = -11, Security = -19 };

// A set is answered once the request loop has carried it out; a request that waits longer than
// this (the loop busy with a long transfer) is answered as timed out.
inline constexpr std::chrono::milliseconds kRigctlSetWait{5000};

// The signal meter's level (0..11) as Hamlib's STRENGTH, dB relative to S9.
int StrengthFromLevel(int level);

// What a session reads, and the queue its sets are posted to: nothing else of the program.
struct RigctlParts {
  RequestQueue& Queue;
  const Tuning& Cur;
  const Flag& VfoSelect;
  const std::uint8_t& SignalLevel;
  RadioSelection Radios;
  EventHost& host;  // its clock, for how long a set has waited
};

// One client's conversation.
class RigctlSession {
 public:
  // With a secret, the client must give it (as rigctld's "\password SECRET") before any other
  // command is answered; without one every command is answered from the start.
  RigctlSession(const RigctlParts& parts, FrontPanel& panel, std::string secret = {})
      : parts_(parts), panel_(panel), secret_(std::move(secret)), admitted_(secret_.empty()) {}

  // Takes the bytes a client sent and appends the answers to `out`. Returns false when the
  // client is to be dropped: it said "q", or sent a line longer than kRigctlMaxLine.
  // A set that posts a request is answered only once the request has been carried out (so a
  // read after it sees the new value, and a client's sets reach the radio in their order); the
  // lines behind it wait until then.
  bool Receive(std::string_view bytes, std::string& out);
  // True while a set waits for its request to be carried out.
  bool Holding() const { return held_.has_value(); }
  // While Holding: appends the set's answer once its request is done (or replaced, or waited
  // for too long), then the answers of the lines that waited. Same result as Receive.
  bool Resume(std::string& out);

  // The answer to one line (without its line end), as it is sent back; empty for an empty line.
  std::string Answer(std::string_view line);
  bool QuitRequested() const { return quit_; }
  // Commands the client has sent whole (each of a line's several counts), answered or waiting;
  // with a secret, from the one that gave it on.
  std::uint64_t Commands() const { return commands_; }

 private:
  RigctlParts parts_;
  FrontPanel& panel_;
  // A set's answer waiting for the request it posted.
  struct HeldAnswer {
    RequestTicket ticket;
    std::chrono::milliseconds since{0};
    std::string ok;
    std::string failed;
  };
  // The answer to a set, held until its request has been carried out.
  std::string Hold(std::string ok, std::string failed, RequestTicket ticket);
  bool Process(std::string& out);

  std::string pending_;  // received and not yet answered, a line not yet ended included
  std::optional<HeldAnswer> held_;
  std::string secret_;
  bool admitted_;
  int wrongSecrets_ = 0;
  std::uint64_t commands_ = 0;
  bool quit_ = false;
};

}  // namespace sv
