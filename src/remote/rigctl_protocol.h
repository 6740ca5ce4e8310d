#pragma once
// The text protocol of Hamlib's rigctld, as a plain model: lines in, answers out, no sockets.
// Reads answer from the tuning state; sets post requests as the windows do, so the radio is only
// ever touched by the request loop.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app.h"

namespace sv {

// The one set that needs a window: the VFO button, which both switches the radio and shows the
// VFO chosen. Tunes are posted through the application object.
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
enum class RigError : int { Ok = 0, Invalid = -1, Timeout = -5, NotAvailable = -11 };

// A set is answered once the request loop has carried it out; a request that waits longer than
// this (the loop busy with a long transfer) is answered as timed out.
inline constexpr std::chrono::milliseconds kRigctlSetWait{5000};

// The signal meter's level (0..11) as Hamlib's STRENGTH, dB relative to S9.
int StrengthFromLevel(int level);

// One client's conversation.
class RigctlSession {
 public:
  RigctlSession(App& app, FrontPanel& panel) : app_(app), panel_(panel) {}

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

 private:
  App& app_;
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
  bool quit_ = false;
};

}  // namespace sv
