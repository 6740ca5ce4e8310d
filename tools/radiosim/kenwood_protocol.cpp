#include "radiosim/kenwood_protocol.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "radiosim/mode_table.h"
#include "radiosim/text_codec.h"

namespace sv::radiosim {

namespace {

constexpr std::size_t kLongestCommand = 64;
constexpr std::string_view kRejected = "?;";
// The TS-2000's main-receiver meter: 0000..0030, S1 at 3 and S9 at 15 (a step and a half an S unit),
// then 20, 25 and 30 for S9+20, +40 and +60 dB.
constexpr int kMeterS1 = 3;
constexpr int kMeterS9 = 15;
constexpr int kMeterPerTwentyDb = 5;
constexpr int kMeterTop = 30;
// The name field of the SA answer: eight characters, blank when the radio has none.
constexpr std::string_view kNoSatelliteName = "        ";

// The MD codes: 1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 FSK, 7 CW reverse, 9 FSK reverse.
constexpr std::array<ModeName, 10> kModes{{
    {"LSB", {1, 0}},
    {"USB", {2, 0}},
    {"CW", {3, 0}},
    {"FM", {4, 0}},
    {"AM", {5, 0}},
    {"FSK", {6, 0}},
    {"CWR", {7, 0}},
    {"FSKR", {9, 0}},
    {"FMN", {4, 0}},
    {"FMW", {4, 0}},
}};

bool ValidModeDigit(char c) { return c >= '1' && c <= '9' && c != '8'; }

char ModeDigit(const Mode& mode) { return mode.code <= 9 ? static_cast<char>('0' + mode.code) : '0'; }

// Three characters of a memory channel; the first may be a blank (channels below 100 on some models).
std::optional<int> ChannelField(std::string_view text) {
  if (text.size() != 3) return std::nullopt;
  std::string digits(text);
  if (digits[0] == ' ') digits[0] = '0';
  const auto number = ParseDigits(digits);
  if (!number) return std::nullopt;
  return static_cast<int>(*number);
}

}  // namespace

int KenwoodMeterReading(std::optional<int> level) {
  if (!level || *level <= 0) return 0;
  // Band-plan levels above 9 are 20 dB steps over S9, as on the CI-V meter.
  if (*level > 9) return std::min(kMeterTop, kMeterS9 + (*level - 9) * kMeterPerTwentyDb);
  // Halves round up: S2 reads 5, S4 8.
  return kMeterS1 + (3 * (*level - 1) + 1) / 2;
}

KenwoodProtocol::KenwoodProtocol(RadioState& state, const BandPlan& band)
    : TextProtocol(state, band, TextFramer(";", kLongestCommand, "\r\n")) {}

std::optional<std::string> KenwoodProtocol::CommandOf(const Bytes& frame) const {
  const std::string_view text = CommandText(frame);
  if (text.empty()) return std::nullopt;
  return UpperCase(text.substr(0, 2));
}

std::optional<std::string> KenwoodProtocol::CommandNamed(std::string_view text) const {
  if (text.size() != 2 || !IsLetter(text[0]) || !IsLetter(text[1])) return std::nullopt;
  return UpperCase(text);
}

Bytes KenwoodProtocol::Rejection(const Bytes&) const { return ToBytes(kRejected); }

std::optional<Mode> KenwoodProtocol::ModeNamed(std::string_view name) const { return FindMode(kModes, name); }
std::string KenwoodProtocol::ModeName(const Mode& mode) const { return NameOfMode(kModes, mode); }
std::string KenwoodProtocol::ModeNames() const { return ListNames(kModes); }

Bytes KenwoodProtocol::Answer(const Bytes& frame, Elapsed now) {
  return ToBytes(Carry(CommandText(frame), now));
}

std::string KenwoodProtocol::Carry(std::string_view command, Elapsed now) {
  if (command.size() < 2) return std::string(kRejected);
  const std::string_view name = command.substr(0, 2);
  const std::string_view arg = command.substr(2);
  if (name == "FA" || name == "FB") {
    const int vfo = name == "FA" ? 0 : 1;
    if (arg.empty()) {
      return fmt::format("{}{};", name, HertzDigits(state_.vfos[static_cast<std::size_t>(vfo)].freq, 11));
    }
    return SetVfoFreq(vfo, arg);
  }
  if (name == "FR" || name == "FN") {
    if (arg.empty()) return fmt::format("{}{};", name, state_.memoryMode ? 2 : state_.selectedVfo);
    if (arg == "0" || arg == "1") {
      state_.SelectVfo(arg[0] - '0');
      return {};
    }
    if (arg == "2") {
      state_.ShowMemory(state_.selectedChannel);
      return {};
    }
    return std::string(kRejected);
  }
  if (name == "MD") {
    if (arg.empty()) return fmt::format("MD{};", ModeDigit(state_.Tuned().mode));
    if (arg.size() != 1 || !ValidModeDigit(arg[0])) return std::string(kRejected);
    state_.Tuned().mode = Mode{static_cast<std::uint8_t>(arg[0] - '0'), 0};
    return {};
  }
  if (name == "RA") {
    if (arg.empty()) return fmt::format("RA{:02};", state_.Tuned().att ? 1 : 0);
    if (arg == "0" || arg == "00") {
      state_.Tuned().att = false;
    } else if (arg == "1" || arg == "01") {
      state_.Tuned().att = true;
    } else {
      return std::string(kRejected);
    }
    return {};
  }
  if (name == "SM") {
    if (arg != "" && arg != "0") return std::string(kRejected);
    const int reading = KenwoodMeterReading(band_.LevelAt(state_.Tuned().freq, now));
    return fmt::format("SM{}{:04};", arg, reading);
  }
  if (name == "IF") {
    if (!arg.empty()) return std::string(kRejected);
    return InfoAnswer();
  }
  if (name == "MC") {
    if (arg.empty()) return fmt::format("MC{:03};", state_.selectedChannel);
    const auto channel = ChannelField(arg);
    if (!channel || !state_.ShowMemory(*channel)) return std::string(kRejected);
    return {};
  }
  if (name == "MR") {
    if (arg.size() != 4 || (arg[0] != '0' && arg[0] != '1')) return std::string(kRejected);
    const auto channel = ChannelField(arg.substr(1));
    if (!channel || !RadioState::ValidChannel(*channel)) return std::string(kRejected);
    return MemoryAnswer(arg[0], *channel);
  }
  if (name == "MW") return WriteMemory(arg);
  if (name == "ID" && arg.empty()) return "ID019;";
  return CarryStatus(name, arg, now);
}

std::string KenwoodProtocol::CarryStatus(std::string_view name, std::string_view arg, Elapsed now) {
  // What clients ask at connect and before switching VFO or reading the mode. This radio has no
  // satellite mode, never turns itself off and sends no auto-information, so the settings that
  // would turn those on are refused.
  if (name == "SA") {
    if (arg.empty()) return fmt::format("SA0000000{};", kNoSatelliteName);
    return arg.size() >= 7 && arg[0] == '0' && ParseDigits(arg.substr(0, 7)) ? "" : std::string(kRejected);
  }
  if (name == "BY") {
    // Main receiver busy (squelch open), sub receiver: this radio has none.
    if (!arg.empty()) return std::string(kRejected);
    return fmt::format("BY{}0;", band_.LevelAt(state_.Tuned().freq, now) ? 1 : 0);
  }
  if (name == "PS") {
    if (arg.empty()) return "PS1;";
    return arg == "1" ? "" : std::string(kRejected);
  }
  if (name == "AI") {
    if (arg.empty()) return "AI0;";
    return arg == "0" ? "" : std::string(kRejected);
  }
  if (name == "FW") {
    if (arg.empty()) return fmt::format("FW{:04};", filterWidth_);
    const auto width = arg.size() == 4 ? ParseDigits(arg) : std::nullopt;
    if (!width) return std::string(kRejected);
    filterWidth_ = static_cast<int>(*width);
    return {};
  }
  if (name == "DA") {
    if (arg.empty()) return fmt::format("DA{};", dataMode_ ? 1 : 0);
    if (arg != "0" && arg != "1") return std::string(kRejected);
    dataMode_ = arg == "1";
    return {};
  }
  return std::string(kRejected);
}

std::string KenwoodProtocol::SetVfoFreq(int vfo, std::string_view digits) {
  const auto freq = FreqOfHertzDigits(digits, 11);
  if (!freq || !state_.InRange(*freq)) return std::string(kRejected);
  state_.vfos[static_cast<std::size_t>(vfo)].freq = *freq;
  return {};
}

std::string KenwoodProtocol::InfoAnswer() const {
  // IF, frequency (11), step (5 blanks), RIT/XIT offset (5), RIT, XIT, memory channel (3), TX/RX,
  // mode, VFO/memory (0 A, 1 B, 2 memory), scan, split, tone, tone number (2), shift: 38 characters.
  const Vfo& shown = state_.Tuned();
  const int function = state_.memoryMode ? 2 : state_.selectedVfo;
  return fmt::format("IF{}     +000000{:03}0{}{}000000;", HertzDigits(shown.freq, 11), state_.selectedChannel,
                     ModeDigit(shown.mode), function);
}

std::string KenwoodProtocol::MemoryAnswer(char split, int channel) const {
  // MR, split, channel (3), frequency (11), mode, lockout, tone type, tone number (2), CTCSS (2),
  // DCS (3), reverse, shift, offset (9), step (2), group, name (none here). An empty channel reads
  // as zeros.
  const auto& memory = state_.MemoryAt(channel);
  const Freq freq = memory ? memory->freq : 0;
  const char mode = memory ? ModeDigit(memory->mode) : '0';
  return fmt::format("MR{}{:03}{}{}{};", split, channel, HertzDigits(freq, 11), mode, std::string(23, '0'));
}

std::string KenwoodProtocol::WriteMemory(std::string_view parameters) {
  // Split flag, channel (3), frequency (11), mode, then fields this radio keeps no record of.
  if (parameters.size() < 15 || (parameters[0] != '0' && parameters[0] != '1')) {
    return std::string(kRejected);
  }
  const auto channel = ChannelField(parameters.substr(1, 3));
  if (!channel || !RadioState::ValidChannel(*channel)) return std::string(kRejected);
  const auto freq = FreqOfHertzDigits(parameters.substr(4, 11), 11);
  if (!freq) return std::string(kRejected);
  auto& memory = state_.MemoryAt(*channel);
  if (*freq == 0) {  // writing frequency zero empties the channel
    memory.reset();
    return {};
  }
  if (parameters.size() < 16 || !ValidModeDigit(parameters[15]) || !state_.InRange(*freq)) {
    return std::string(kRejected);
  }
  Memory written;
  written.freq = *freq;
  written.mode = Mode{static_cast<std::uint8_t>(parameters[15] - '0'), 0};
  memory = written;
  return {};
}

}  // namespace sv::radiosim
