#pragma once
// Radios of the AOR3000 protocol: short ASCII commands ended by a carriage return; the radio
// ends every answer with the prompt ">". Memories lie in banks of 100, selected before any
// memory operation in another bank than the one last selected.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "radio/driver_context.h"
#include "radio/radio_driver.h"

namespace sv {

// The mode letter sent for each modulation index; index 0 ("n/a") is never sent.
inline constexpr std::array<const char*, 10> Aor3000ModeLetters = {"", "N", "N", "W", "A", "L", "U", "U", "C", "C"};
// What the radio answers for a memory channel that holds nothing.
inline constexpr const char* kAor3000EmptyChannel = "J 0 X  Z 000  Y 000000  Q";

inline constexpr int kAor3000Sends = 3;

class Aor3000Driver : public RadioDriver {
 public:
  explicit Aor3000Driver(DriverContext ctx) : ctx_(ctx) {}

  enum class Op {
    Tune = 0,
    SelectBank = 1,
    StoreChannel = 2,
    RecallChannel = 3,
    ReadChannel = 4,
    ReadState = 5,
    ReadSignal = 6,
    ClearChannel = 7,
  };

  bool SelectVfo(const TuneRequest&) override { return true; }  // one VFO
  bool Recall(int channel) override;
  bool Tune(const TuneRequest& request) override { return Aor3000Command(Op::Tune, request.to); }
  bool Store(int channel, const MemoryChannel& contents) override;
  Reading ReadState(const TuneRequest& held) override;
  Reading ReadChannel(int channel, const TuneRequest& held) override;
  std::optional<std::uint8_t> ReadSignal() override;
  bool HasSignalReport() const override { return true; }

  // True when the command was completed by its answer; what a read decoded is kept for it.
  // `what`: the tuning a tune sends, and the channel of a memory operation.
  bool Aor3000Command(Op op, const Tuning& what);
  // The text sent for an operation, carriage return included.
  std::string BuildText(Op op, const Tuning& what);

 private:
  // Selects the bank of `channel` unless it is the one selected last; false when the radio
  // did not answer the selection.
  bool BankCheck(int channel);
  static int ChannelInBank(int channel);
  static Tuning OfChannel(int channel) { return Tuning{0, 0, kFalse, static_cast<std::int16_t>(channel)}; }
  // The reading of the last command, answered or not.
  Reading Read(bool answered) const;
  // True when `answer` completes the operation; `otherChannel` is set by an answer for another
  // channel than the one read.
  bool Decode(Op op, int channel, const std::string& answer, bool& otherChannel);
  bool DecodeState(Op op, int channel, const std::string& answer, bool& otherChannel);
  bool DecodeSignal(const std::string& answer);

  DriverContext ctx_;
  // What the last command decoded.
  Reading decoded_;
  std::optional<std::uint8_t> level_;
};

// A frequency in megahertz as the radio reads it: a leading blank, a point only when there is a
// fraction, no trailing zeros (" 145.6789", " 100", " 0.5").
std::string Aor3000Mhz(std::int32_t freq);

}  // namespace sv
