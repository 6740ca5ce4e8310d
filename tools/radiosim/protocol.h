#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "radiosim/radio_state.h"
#include "radiosim/sim_time.h"

namespace sv::radiosim {

// The radio side of one protocol: it cuts the bytes a client sends into frames and answers each frame
// against the radio state, the way that receiver does. It knows nothing of terminals, time-keeping of
// the line, or faults; those wrap it (Simulator, Pacer, Faults).
class Protocol {
 public:
  virtual ~Protocol() = default;

  // Appends received bytes and returns the frames completed by them, in order. Bytes that belong to
  // no frame are dropped; a partial frame is kept for the next call. Never fails on bad input.
  virtual std::vector<Bytes> Frames(std::span<const std::uint8_t> input) = 0;

  // What the line carries back to the client as soon as it sent `frame` (CI-V: the frame itself, since
  // sender and receiver share one bus). Empty for protocols without an echo.
  virtual Bytes Echo(const Bytes& frame) const = 0;

  // The command a frame carries, spelled as `--fault reject:CMD` spells it (CI-V: the command byte in
  // two upper-case hex digits, "05"). Nothing when the frame is not addressed to this radio or is not
  // a well-formed command; such frames get no reply.
  virtual std::optional<std::string> CommandOf(const Bytes& frame) const = 0;

  // Carries out a frame addressed to this radio and returns the reply (empty: no reply).
  virtual Bytes Answer(const Bytes& frame, Elapsed now) = 0;

  // The reply that refuses `frame` without carrying it out (CI-V: FA).
  virtual Bytes Rejection(const Bytes& frame) const = 0;

  // A well-formed frame between two other stations, which the client must skip.
  virtual Bytes StrayFrame() const = 0;

  // The protocol's code for a mode name given on the command line or in the memory file
  // (case-insensitive), and the name written back for a code.
  virtual std::optional<Mode> ModeNamed(std::string_view name) const = 0;
  virtual std::string ModeName(const Mode& mode) const = 0;
  // The names --mode takes, for messages.
  virtual std::string ModeNames() const = 0;

  // `--fault reject:CMD` spelled the way CommandOf spells it; nothing when CMD cannot be a command of
  // this protocol.
  virtual std::optional<std::string> CommandNamed(std::string_view text) const = 0;

  // True for the text protocols: the frame log shows their frames as text rather than hex.
  virtual bool IsText() const = 0;

  // What the radio sends of its own accord after the last answer (CI-V transceive), each a frame of
  // its own; taking them empties the list.
  virtual std::vector<Bytes> TakeAnnouncements() { return {}; }
};

}  // namespace sv::radiosim
