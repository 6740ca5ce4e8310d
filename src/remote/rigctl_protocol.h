#pragma once
// The text protocol of Hamlib's rigctld, as a plain model: lines in, answers out, no sockets.
// Reads answer from the tuning state; sets go through the front panel's own actions, so the
// radio is only ever touched by the request loop.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app.h"

namespace sv {

// What the protocol may do to the program: exactly what a user can do on the VFO panel.
class FrontPanel {
 public:
  virtual ~FrontPanel() = default;
  // Tune to freq (10 Hz steps) with mode (ModeNames index) and attenuator, as typing a
  // frequency or choosing a modulation does.
  virtual void PostTune(std::int32_t freq, int mode, Flag att) = 0;
  // Select VFO B (true) or A, as the VFO button does when it shows the other one.
  virtual void SelectVfo(bool vfoB) = 0;
};

// The longest line a client may send; a longer one closes that client.
inline constexpr std::size_t kRigctlMaxLine = 1024;

// Hamlib's return codes as they appear after "RPRT".
enum class RigError : int { Ok = 0, Invalid = -1, NotAvailable = -11 };

// The mode names of the protocol for each ModeNames index.
std::string_view HamlibModeName(int mode);
// The ModeNames index of a protocol mode name, if this program has that mode.
std::optional<int> ModeFromHamlib(std::string_view name);
// The signal meter's level (0..11) as Hamlib's STRENGTH, dB relative to S9.
int StrengthFromLevel(int level);

// One client's conversation.
class RigctlSession {
 public:
  RigctlSession(App& app, FrontPanel& panel) : app_(app), panel_(panel) {}

  // Takes the bytes a client sent and appends the answers to `out`. Returns false when the
  // client is to be dropped: it said "q", or sent a line longer than kRigctlMaxLine.
  bool Receive(std::string_view bytes, std::string& out);

  // The answer to one line (without its line end), as it is sent back; empty for an empty line.
  std::string Answer(std::string_view line);
  bool QuitRequested() const { return quit_; }

 private:
  App& app_;
  FrontPanel& panel_;
  std::string partial_;  // a line not yet ended
  bool quit_ = false;
};

}  // namespace sv
