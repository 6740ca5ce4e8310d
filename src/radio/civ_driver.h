#pragma once
// The CI-V byte protocol of ICOM receivers, which the OPTO protocol shares: one command frame
// built from a command and the values it carries, sent, awaited and retried; and the
// collection and decoding of the radio's frames.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "radio/civ_codec.h"
#include "radio/civ_frame.h"
#include "radio/driver_context.h"
#include "radio/radio_driver.h"

namespace sv {

enum class CivResult : std::int16_t {
  Nothing = 0,    // nothing usable
  Rejected = 1,   // FA, or a command byte the program does not expect
  Accepted = 2,   // FB
  Frequency = 3,  // a frequency read
  Mode = 4,       // a mode read
  BadMode = 5,    // a mode byte the table does not know
};

inline constexpr int kCivTries = 4;
// A receive step ends once this many bytes have come in without a frame for the program, so a
// radio that streams garbage cannot hold the loop.
inline constexpr std::size_t kCivReceiveByteLimit = 256;
// At most this many late answers are waited for: the sends of one whole store (four commands)
// into a radio that has stopped listening.
inline constexpr int kCivLateAnswersMost = 4 * kCivTries;

// What a command's frame carries: the tuning of a set, the VFO, the memory channel.
struct CivArgs {
  std::int32_t freq = 0;
  std::uint8_t mode = 0;
  Flag vfoB = kFalse;
  int channel = 0;
};

class CivDriver : public RadioDriver {
 public:
  // ICOM radios have VFOs and memories; an OPTO interface offers neither, but reports the
  // squelch state and is put under remote control when its port opens.
  enum class Variant { Icom, Opto };

  CivDriver(DriverContext ctx, Variant variant) : ctx_(ctx), variant_(variant) {}

  using Args = CivArgs;
  // What the last command decoded: a frequency, a mode, a squelch report as a meter level.
  struct Decoded {
    std::optional<std::int32_t> freq;
    std::optional<std::uint8_t> mode;
    std::optional<std::uint8_t> level;
  };

  bool SelectVfo(const TuneRequest& request) override;
  bool Recall(int channel) override;
  bool Tune(const TuneRequest& request) override;
  bool Store(int channel, const MemoryChannel& contents) override;
  Reading ReadState(const TuneRequest& held) override;
  Reading ReadChannel(int channel, const TuneRequest& held) override;
  std::optional<std::uint8_t> ReadSignal() override;
  bool HasSignalReport() const override { return variant_ == Variant::Opto; }
  bool HasMemoryTransfer() const override { return variant_ == Variant::Icom; }
  void Start() override;

  // Sends one command and waits for its answer; true when the command was answered (a command
  // that awaits no answer counts as answered).
  bool CivCommand(CivCmd cmd, const Args& args = {});
  const Decoded& CivDecoded() const { return decoded_; }
  // Reads the radio's frames until one answers `cmd` (its decoded result) or a time-out passes
  // in silence (Nothing); `interrupted` is set when a mode change cut the wait short.
  CivResult CivReceive(CivCmd cmd, bool& interrupted);

  // The last frame copied for decoding, positions 1 to its end byte.
  const std::array<std::uint8_t, kCivFrameSize>& CivFrame() const { return frame_; }

  // The frame CivCommand sends for a command.
  std::string BuildFrame(CivCmd cmd, const Args& args) const;

 private:
  static bool AwaitsReply(CivCmd cmd) {
    const int code = CivCode(cmd);
    return (code >= 3 && code <= 9) || code > 20;
  }
  // Frequency, then mode if the frequency (the one read, or else `heldFreq`) is not 0; answered
  // when both were read.
  Reading ReadFrequencyAndMode(std::int32_t heldFreq);
  void LogRejection(CivCmd cmd, const Args& args);
  std::uint8_t RadioAddress() const { return static_cast<std::uint8_t>(ctx_.Radio().Address & 0xFF); }
  std::optional<CivResult> TakeFrameFor(CivCmd cmd, std::size_t length);
  // Before a command: the answers still owed to earlier sends that are already in go, counted
  // off; while some are owed and the radio was heard during the last command, the line has as
  // many time-outs of silence as a command has tries to bring each of them. A radio heard that
  // then stays quiet that long has lost the rest (a frozen one, not heard, keeps its debt).
  void SettleLateAnswers();
  // Whether a frame for the program is the radio's answer to some command (not an announcement).
  static bool IsAnswer(std::uint8_t frameCmd);
  // A command of a store: answered, and by an answer that can only be its own.
  bool Confirmed(CivCmd cmd, const Args& args);
  // Whether a frame the radio sent the program with command byte `frameCmd` answers `cmd`.
  static bool Answers(CivCmd cmd, CivCmd frameCmd);
  CivResult Decode(std::size_t length);
  CivResult DecodeMode(std::size_t length);

  DriverContext ctx_;
  Variant variant_;
  std::array<std::uint8_t, kCivFrameSize> frame_{};
  Decoded decoded_;
  CivResult lastResult_ = CivResult::Nothing;
  // Set when the last CivReceive decoded a squelch report (command 15) for the program.
  bool signalReported_ = false;
  // Answers due to earlier sends that went unanswered within their time-out. The radio answers
  // every command in order, and an acceptance names no command: until these are in, an
  // acceptance may be one of them, and it cannot confirm that the radio heard a later command.
  int lateAnswers_ = 0;
  int passedOver_ = 0;      // owed answers passed over during the present command
  bool ambiguous_ = false;  // the present command's answer came while others were owed
  bool heardLast_ = true;   // the last command drew some answer from the radio
};

}  // namespace sv
