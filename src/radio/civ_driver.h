#pragma once
// The CI-V byte protocol of ICOM receivers, which the OPTO protocol shares: one command frame
// built from an operation code and the current tuning state, sent, awaited and retried; and the
// collection and decoding of the radio's frames.

#include <array>
#include <cstdint>
#include <string>

#include "core/app.h"
#include "platform/serial_port.h"

namespace sv {

enum class CivResult : std::int16_t {
  Nothing = 0,    // nothing usable
  Rejected = 1,   // FA, or a command byte the program does not expect
  Accepted = 2,   // FB
  Frequency = 3,  // read into CurFreq
  Mode = 4,       // read into CurMode
  BadMode = 5,    // a mode byte the table does not know
};

inline constexpr int kCivTries = 4;
// Positions 1..20 hold a frame; position 0 is not used.
inline constexpr std::size_t kCivFrameSize = 21;
// A receive step ends once this many bytes have come in without a frame for the program, so a
// radio that streams garbage cannot hold the loop.
inline constexpr std::size_t kCivReceiveByteLimit = 256;

// The sub-command byte the OPTO commands 15 (signal query) and 7F (start) carry.
inline constexpr std::uint8_t kOptoSubCommand = 0x02;

class CivDriver {
 public:
  CivDriver(App& app, CommPort& port) : app_(app), port_(port) {}

  void CivCommand(int code);
  CivResult CivReceive();

  // The last frame copied for decoding, positions 1 to its end byte.
  const std::array<std::uint8_t, kCivFrameSize>& CivFrame() const { return frame_; }

  // The frame CivCommand sends for a code in the current tuning state.
  std::string BuildFrame(int code) const;

 private:
  static bool AwaitsReply(int code) { return (code >= 3 && code <= 9) || code > 20; }
  void LogRejection(int code);
  CivResult Decode(std::size_t length);

  App& app_;
  CommPort& port_;
  std::array<std::uint8_t, kCivFrameSize> frame_{};
  // Set when the last CivReceive decoded a signal report (command 15) for the program.
  bool signalReported_ = false;
};

}  // namespace sv
