#include "radiosim/civ_protocol.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <utility>

#include "radiosim/mode_table.h"
#include "radiosim/parse_util.h"

namespace sv::radiosim {

namespace civ {

namespace {
constexpr bool IsBcd(std::uint8_t byte) { return (byte >> 4) <= 9 && (byte & 0x0F) <= 9; }
constexpr int FromBcd(std::uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }
constexpr std::uint8_t ToBcd(int value) {
  return static_cast<std::uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}
}  // namespace

Bytes Frame(std::uint8_t to, std::uint8_t from, std::span<const std::uint8_t> body) {
  // Built byte by byte: g++ 12 warns falsely (-Warray-bounds) when inserting into a vector made from
  // a braced list.
  Bytes out;
  out.reserve(body.size() + 5);
  out.push_back(kPreamble);
  out.push_back(kPreamble);
  out.push_back(to);
  out.push_back(from);
  for (std::uint8_t byte : body) out.push_back(byte);
  out.push_back(kEnd);
  return out;
}

Bytes EncodeFreq(Freq freq) {
  std::int64_t hertz = static_cast<std::int64_t>(freq) * 10;
  Bytes data;
  for (int i = 0; i < 5; ++i) {
    data.push_back(ToBcd(static_cast<int>(hertz % 100)));
    hertz /= 100;
  }
  return data;
}

std::optional<Freq> DecodeFreq(std::span<const std::uint8_t> data) {
  if (data.size() != 4 && data.size() != 5) return std::nullopt;
  std::int64_t hertz = 0;
  for (auto it = data.rbegin(); it != data.rend(); ++it) {
    if (!IsBcd(*it)) return std::nullopt;
    hertz = hertz * 100 + FromBcd(*it);
  }
  std::int64_t units = hertz / 10;
  const std::int64_t rest = hertz % 10;
  if (rest > 5 || (rest == 5 && units % 2 == 1)) ++units;
  if (units > kLargestFreq) return std::nullopt;
  return static_cast<Freq>(units);
}

Bytes EncodeChannel(int channel) {
  if (channel < 100) return {ToBcd(channel)};
  return {ToBcd(channel / 100), ToBcd(channel % 100)};
}

std::optional<int> DecodeChannel(std::span<const std::uint8_t> data) {
  if (data.empty() || data.size() > 2) return std::nullopt;
  int channel = 0;
  for (std::uint8_t byte : data) {
    if (!IsBcd(byte)) return std::nullopt;
    channel = channel * 100 + FromBcd(byte);
  }
  return channel;
}

}  // namespace civ

std::vector<Bytes> CivFramer::Push(std::span<const std::uint8_t> input) {
  std::vector<Bytes> done;
  for (std::uint8_t byte : input) {
    if (!inFrame_) {
      if (byte != civ::kPreamble) {
        preambleRun_ = 0;
        current_.clear();
        continue;
      }
      current_.push_back(byte);
      if (++preambleRun_ >= 2) {
        inFrame_ = true;
        inBody_ = false;
      }
      continue;
    }
    if (byte == civ::kPreamble) {
      if (!inBody_) {
        current_.push_back(byte);  // a longer preamble
        continue;
      }
      // A new preamble inside a frame: the frame was cut short. Start over from this byte.
      current_.assign(1, byte);
      inFrame_ = false;
      preambleRun_ = 1;
      continue;
    }
    inBody_ = true;
    current_.push_back(byte);
    if (byte == civ::kEnd) {
      done.push_back(std::move(current_));
      current_.clear();
      inFrame_ = false;
      preambleRun_ = 0;
    } else if (current_.size() >= civ::kMaxFrame) {
      current_.clear();
      inFrame_ = false;
      preambleRun_ = 0;
    }
  }
  return done;
}

CivProtocol::CivProtocol(CivVariant variant, std::uint8_t address, RadioState& state,
                         const BandPlan& band, bool transceive)
    : variant_(variant), address_(address), state_(state), band_(band), transceive_(transceive) {}

std::vector<Bytes> CivProtocol::Frames(std::span<const std::uint8_t> input) {
  return framer_.Push(input);
}

std::optional<CivProtocol::Command> CivProtocol::Parse(const Bytes& frame) {
  std::size_t start = 0;
  while (start < frame.size() && frame[start] == civ::kPreamble) ++start;
  if (start < 2 || frame.empty() || frame.back() != civ::kEnd) return std::nullopt;
  const std::size_t end = frame.size() - 1;
  if (end < start + 3) return std::nullopt;  // needs <to> <from> <command>
  Command command;
  command.to = frame[start];
  command.from = frame[start + 1];
  command.code = frame[start + 2];
  command.data = std::span<const std::uint8_t>(frame).subspan(start + 3, end - start - 3);
  return command;
}

std::optional<std::string> CivProtocol::CommandOf(const Bytes& frame) const {
  const auto command = Parse(frame);
  if (!command || command->to != address_) return std::nullopt;
  return fmt::format("{:02X}", command->code);
}

Bytes CivProtocol::Reply(const Command& command, std::initializer_list<std::uint8_t> body) const {
  return civ::Frame(command.from, address_, body);
}

Bytes CivProtocol::Reply(const Command& command, std::uint8_t code, const Bytes& data) const {
  Bytes body{code};
  body.insert(body.end(), data.begin(), data.end());
  return civ::Frame(command.from, address_, body);
}

Bytes CivProtocol::Rejection(const Bytes& frame) const {
  const auto command = Parse(frame);
  if (!command) return {};
  return Ng(*command);
}

Bytes CivProtocol::StrayFrame() const {
  // A frequency report from station 02 to station 01, as another pair of stations on the bus would
  // exchange it; not being addressed to 00, it is for the program to skip.
  Bytes body{0x00};
  const Bytes data = civ::EncodeFreq(state_.Tuned().freq);
  body.insert(body.end(), data.begin(), data.end());
  return civ::Frame(0x01, 0x02, body);
}

namespace {

// The program's IcomModeCodes seen from the radio: what it sends for each ModeNames
// entry, with the filter byte a lone mode byte leaves (01, normal). The program reads 05 00 back as
// "SSB", 05 02 as "FMn" and 05 with any other filter as "FMw". 06 is wide FM (broadcast).
constexpr std::array<ModeName, 10> kModes{{
    {"LSB", {0x00, 0x01}},
    {"USB", {0x01, 0x01}},
    {"AM", {0x02, 0x01}},
    {"CW", {0x03, 0x01}},
    {"FSK", {0x04, 0x01}},
    {"FM", {0x05, 0x01}},
    {"FMN", {0x05, 0x02}},
    {"SSB", {0x05, 0x00}},
    {"WFM", {0x06, 0x01}},
    {"FMW", {0x05, 0x01}},
}};

constexpr std::uint8_t kLastModeCode = 0x06;
constexpr std::uint8_t kLastFilter = 0x03;
constexpr std::uint8_t kDefaultFilter = 0x01;

}  // namespace

std::optional<Mode> CivProtocol::ModeNamed(std::string_view name) const { return FindMode(kModes, name); }

std::string CivProtocol::ModeName(const Mode& mode) const { return NameOfMode(kModes, mode); }

std::string CivProtocol::ModeNames() const { return ListNames(kModes); }

std::optional<std::string> CivProtocol::CommandNamed(std::string_view text) const {
  const auto byte = ParseHexByte(text);
  if (!byte) return std::nullopt;
  return fmt::format("{:02X}", *byte);
}

std::vector<Bytes> CivProtocol::TakeAnnouncements() { return std::exchange(announcements_, {}); }

Bytes CivProtocol::Answer(const Bytes& frame, Elapsed now) {
  const auto command = Parse(frame);
  if (!command) return {};
  const Freq before = state_.Tuned().freq;
  Bytes reply = Carry(*command, now);
  const Freq after = state_.Tuned().freq;
  if (transceive_ && after != before && after != 0) {
    // Transceive: command 00 (frequency) to all stations, as the radio announces a change on the bus.
    Bytes body{0x00};
    const Bytes data = civ::EncodeFreq(after);
    body.insert(body.end(), data.begin(), data.end());
    announcements_.push_back(civ::Frame(civ::kController, address_, body));
  }
  return reply;
}

Bytes CivProtocol::Carry(const Command& command, Elapsed now) {
  if (command.to != address_) return {};
  const bool bare = command.data.empty();
  switch (command.code) {
    case 0x03:  // read frequency
      if (!bare) return Ng(command);
      return Reply(command, 0x03, civ::EncodeFreq(state_.Tuned().freq));
    case 0x04: {  // read mode
      if (!bare) return Ng(command);
      const Mode mode = state_.Tuned().mode;
      return Reply(command, {0x04, mode.code, mode.filter});
    }
    case 0x05:
      return SetFreq(command);
    case 0x06:
      return SetMode(command);
    case 0x07:
      return SelectVfo(command);
    case 0x08:
      return SelectChannel(command);
    case 0x09:  // memory write
      if (!bare || !state_.WriteMemory()) return Ng(command);
      return Ok(command);
    case 0x0A:  // memory to VFO
      if (!bare) return Ng(command);
      state_.RecallMemory();
      return Ok(command);
    case 0x0B:  // memory clear
      if (!bare) return Ng(command);
      state_.ClearMemory();
      return Ok(command);
    case 0x15:
      return ReadSignal(command, now);
    case 0x1A:
      return MemoryContents(command);
    case 0x7F:  // start command of the OPTO protocol
      if (variant_ != CivVariant::Opto) return Ng(command);
      return Ok(command);
    default:
      return Ng(command);
  }
}

Bytes CivProtocol::SetFreq(const Command& command) {
  const auto freq = civ::DecodeFreq(command.data);
  if (!freq || !state_.InRange(*freq)) return Ng(command);
  state_.Tuned().freq = *freq;
  return Ok(command);
}

Bytes CivProtocol::SetMode(const Command& command) {
  if (command.data.empty() || command.data.size() > 2) return Ng(command);
  const std::uint8_t code = command.data[0];
  const std::uint8_t filter = command.data.size() == 2 ? command.data[1] : kDefaultFilter;
  if (code > kLastModeCode || filter > kLastFilter) return Ng(command);
  state_.Tuned().mode = Mode{code, filter};
  return Ok(command);
}

Bytes CivProtocol::SelectVfo(const Command& command) {
  if (command.data.empty()) return Ok(command);  // VFO mode: the VFOs are always in use here
  if (command.data.size() != 1) return Ng(command);
  switch (command.data[0]) {
    case 0x00:
    case 0x01:
      state_.SelectVfo(command.data[0]);
      return Ok(command);
    case 0xA0:  // A = B: the selected VFO copied into the other
      state_.vfos[static_cast<std::size_t>(1 - state_.selectedVfo)] = state_.Tuned();
      return Ok(command);
    case 0xB0:  // exchange
      std::swap(state_.vfos[0], state_.vfos[1]);
      return Ok(command);
    default:
      return Ng(command);
  }
}

Bytes CivProtocol::SelectChannel(const Command& command) {
  // Bare: memory mode on the selected channel, so that reads report that channel.
  if (command.data.empty()) {
    state_.ShowMemory(state_.selectedChannel);
    return Ok(command);
  }
  const auto channel = civ::DecodeChannel(command.data);
  if (!channel || !RadioState::ValidChannel(*channel)) return Ng(command);
  if (state_.memoryMode) {
    state_.ShowMemory(*channel);
  } else {
    state_.selectedChannel = *channel;
  }
  return Ok(command);
}

namespace {

// 1A 00 <channel, two BCD bytes> and after it the contents: a select flag, the frequency (5 bytes),
// mode and filter, attenuator (00 / 20 dB), preamp, antenna, an eight-character name; FF alone for an
// empty channel.
constexpr std::uint8_t kMemoryContents = 0x00;
constexpr std::uint8_t kEmptyContents = 0xFF;
constexpr std::uint8_t kAttenuatorDb = 0x20;
constexpr std::size_t kChannelBytes = 2;
constexpr std::size_t kContentsBytes = 1 + 5 + 2 + 3 + 8;

}  // namespace

Bytes CivProtocol::MemoryContents(const Command& command) {
  const auto& data = command.data;
  if (variant_ != CivVariant::Icom || data.size() < 1 + kChannelBytes || data[0] != kMemoryContents) {
    return Ng(command);
  }
  const auto channel = civ::DecodeChannel(std::span(data).subspan(1, kChannelBytes));
  if (!channel || !RadioState::ValidChannel(*channel)) return Ng(command);
  const std::span<const std::uint8_t> contents = std::span(data).subspan(1 + kChannelBytes);
  auto& memory = state_.MemoryAt(*channel);
  if (contents.empty()) {  // a read
    Bytes body{kMemoryContents, civ::ToBcd(*channel / 100), civ::ToBcd(*channel % 100)};
    if (!memory) {
      body.push_back(kEmptyContents);
    } else {
      body.push_back(0x00);
      const Bytes freq = civ::EncodeFreq(memory->freq);
      body.insert(body.end(), freq.begin(), freq.end());
      body.insert(body.end(), {memory->mode.code, memory->mode.filter, memory->att ? kAttenuatorDb : std::uint8_t{0},
                               0x00, 0x00});
      body.insert(body.end(), 8, ' ');
    }
    return Reply(command, 0x1A, body);
  }
  if (contents.size() == 1 && contents[0] == kEmptyContents) {
    memory.reset();
    return Ok(command);
  }
  if (contents.size() != kContentsBytes) return Ng(command);
  const auto freq = civ::DecodeFreq(contents.subspan(1, 5));
  const std::uint8_t code = contents[6];
  const std::uint8_t filter = contents[7];
  if (!freq || !state_.InRange(*freq) || code > kLastModeCode || filter > kLastFilter) return Ng(command);
  Memory written;
  written.freq = *freq;
  written.mode = Mode{code, filter};
  written.att = contents[8] != 0;
  memory = written;
  return Ok(command);
}

int CivMeterReading(int level) {
  if (level <= 0) return 0;
  if (level <= 9) return (level * 120 + 4) / 9;
  return std::min(255, 120 + (level - 9) * 40);
}

Bytes CivProtocol::ReadSignal(const Command& command, Elapsed now) const {
  // 15 01: squelch status, 00 closed / 01 open. 15 02: S-meter, two BCD bytes 0000..0255.
  if (command.data.size() != 1) return Ng(command);
  const auto level = band_.LevelAt(state_.Tuned().freq, now);
  switch (command.data[0]) {
    case 0x01:
      return Reply(command, {0x15, 0x01, static_cast<std::uint8_t>(level ? 0x01 : 0x00)});
    case 0x02: {
      const int reading = level ? CivMeterReading(*level) : 0;
      return Reply(command, {0x15, 0x02, civ::ToBcd(reading / 100), civ::ToBcd(reading % 100)});
    }
    default:
      return Ng(command);
  }
}

}  // namespace sv::radiosim
