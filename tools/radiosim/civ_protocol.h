#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "radiosim/band_plan.h"
#include "radiosim/protocol.h"
#include "radiosim/radio_state.h"

namespace sv::radiosim {

// CI-V frames: FE FE <to> <from> <command> <data...> FD.
namespace civ {
inline constexpr std::uint8_t kPreamble = 0xFE;
inline constexpr std::uint8_t kEnd = 0xFD;
inline constexpr std::uint8_t kOk = 0xFB;
inline constexpr std::uint8_t kNg = 0xFA;
inline constexpr std::uint8_t kController = 0x00;  // the program's address on the bus
// Longest frame accepted; a longer run without FD is dropped and the framer waits for the next FE FE.
inline constexpr std::size_t kMaxFrame = 32;

// FE FE <to> <from> <body: command and data> FD
Bytes Frame(std::uint8_t to, std::uint8_t from, std::span<const std::uint8_t> body);
// Frequency data, five packed-BCD bytes, least significant pair first (10 Hz units <-> hertz).
Bytes EncodeFreq(Freq freq);
// Four or five BCD bytes; the nearest 10 Hz (a half to the even neighbour). Nothing on a non-BCD digit.
std::optional<Freq> DecodeFreq(std::span<const std::uint8_t> data);
// Channel data: one BCD byte below 100, two (hundreds, then tens and units) from 100 upward.
Bytes EncodeChannel(int channel);
std::optional<int> DecodeChannel(std::span<const std::uint8_t> data);
}  // namespace civ

// Cuts a byte stream into CI-V frames. Resynchronises on FE FE after garbage, a frame cut short by a
// new preamble, or an overlong frame. Extra FE bytes of a preamble are kept in the frame.
class CivFramer {
 public:
  std::vector<Bytes> Push(std::span<const std::uint8_t> input);

 private:
  Bytes current_;
  bool inFrame_ = false;
  bool inBody_ = false;
  int preambleRun_ = 0;
};

enum class CivVariant { Icom, Opto };

class CivProtocol final : public Protocol {
 public:
  // With `transceive` the radio tells every station (address 00) its new frequency whenever it changes.
  CivProtocol(CivVariant variant, std::uint8_t address, RadioState& state, const BandPlan& band,
              bool transceive = false);

  std::vector<Bytes> Frames(std::span<const std::uint8_t> input) override;
  Bytes Echo(const Bytes& frame) const override { return frame; }
  std::optional<std::string> CommandOf(const Bytes& frame) const override;
  Bytes Answer(const Bytes& frame, Elapsed now) override;
  Bytes Rejection(const Bytes& frame) const override;
  Bytes StrayFrame() const override;
  std::optional<Mode> ModeNamed(std::string_view name) const override;
  std::string ModeName(const Mode& mode) const override;
  std::string ModeNames() const override;
  std::optional<std::string> CommandNamed(std::string_view text) const override;
  bool IsText() const override { return false; }
  std::vector<Bytes> TakeAnnouncements() override;

  std::uint8_t Address() const { return address_; }

 private:
  struct Command {
    std::uint8_t to = 0;
    std::uint8_t from = 0;
    std::uint8_t code = 0;
    std::span<const std::uint8_t> data;
  };
  static std::optional<Command> Parse(const Bytes& frame);

  Bytes Reply(const Command& command, std::initializer_list<std::uint8_t> body) const;
  Bytes Reply(const Command& command, std::uint8_t code, const Bytes& data) const;
  Bytes Ok(const Command& command) const { return Reply(command, {civ::kOk}); }
  Bytes Ng(const Command& command) const { return Reply(command, {civ::kNg}); }

  Bytes SetFreq(const Command& command);
  Bytes SetMode(const Command& command);
  Bytes SelectVfo(const Command& command);
  Bytes SelectChannel(const Command& command);
  Bytes Carry(const Command& command, Elapsed now);
  Bytes ReadSignal(const Command& command, Elapsed now) const;
  Bytes MemoryContents(const Command& command);

  CivVariant variant_;
  std::uint8_t address_;
  RadioState& state_;
  const BandPlan& band_;
  bool transceive_;
  CivFramer framer_;
  std::vector<Bytes> announcements_;
};

// The S-meter reading of `15 02` for a band-plan level 0..12 (S units, 9 = S9): 0 to 120 up to S9,
// then 40 a step above it, as the radios scale their 0..255 meter.
int CivMeterReading(int level);

}  // namespace sv::radiosim
