#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "radiosim/band_plan.h"
#include "radiosim/protocol.h"
#include "radiosim/radio_state.h"

namespace radiosim {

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
Bytes frame(std::uint8_t to, std::uint8_t from, std::span<const std::uint8_t> body);
// Frequency data, five packed-BCD bytes, least significant pair first (10 Hz units <-> hertz).
Bytes encode_freq(Freq freq);
// Four or five BCD bytes; the nearest 10 Hz (a half to the even neighbour). Nothing on a non-BCD digit.
std::optional<Freq> decode_freq(std::span<const std::uint8_t> data);
// Channel data: one BCD byte below 100, two (hundreds, then tens and units) from 100 upward.
Bytes encode_channel(int channel);
std::optional<int> decode_channel(std::span<const std::uint8_t> data);
}  // namespace civ

// Cuts a byte stream into CI-V frames. Resynchronises on FE FE after garbage, a frame cut short by a
// new preamble, or an overlong frame. Extra FE bytes of a preamble are kept in the frame.
class CivFramer {
 public:
  std::vector<Bytes> push(std::span<const std::uint8_t> input);

 private:
  Bytes current_;
  bool in_frame_ = false;
  bool in_body_ = false;
  int preamble_run_ = 0;
};

enum class CivVariant { Icom, Opto };

class CivProtocol final : public Protocol {
 public:
  CivProtocol(CivVariant variant, std::uint8_t address, RadioState& state, const BandPlan& band);

  std::vector<Bytes> frames(std::span<const std::uint8_t> input) override;
  Bytes echo(const Bytes& frame) const override { return frame; }
  std::optional<std::string> command_of(const Bytes& frame) const override;
  Bytes answer(const Bytes& frame, Elapsed now) override;
  Bytes rejection(const Bytes& frame) const override;
  Bytes stray_frame() const override;
  std::optional<Mode> mode_named(std::string_view name) const override;

  std::uint8_t address() const { return address_; }

 private:
  struct Command {
    std::uint8_t to = 0;
    std::uint8_t from = 0;
    std::uint8_t code = 0;
    std::span<const std::uint8_t> data;
  };
  static std::optional<Command> parse(const Bytes& frame);

  Bytes reply(const Command& command, std::initializer_list<std::uint8_t> body) const;
  Bytes reply(const Command& command, std::uint8_t code, const Bytes& data) const;
  Bytes ok(const Command& command) const { return reply(command, {civ::kOk}); }
  Bytes ng(const Command& command) const { return reply(command, {civ::kNg}); }

  Bytes set_freq(const Command& command);
  Bytes set_mode(const Command& command);
  Bytes select_vfo(const Command& command);
  Bytes select_channel(const Command& command);
  Bytes squelch(const Command& command, Elapsed now) const;

  CivVariant variant_;
  std::uint8_t address_;
  RadioState& state_;
  const BandPlan& band_;
  CivFramer framer_;
};

}  // namespace radiosim
