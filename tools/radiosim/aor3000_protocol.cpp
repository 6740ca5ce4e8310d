#include "radiosim/aor3000_protocol.h"

#include <array>
#include <fmt/format.h>

#include "radiosim/mode_table.h"
#include "radiosim/text_codec.h"

namespace sv::radiosim {

namespace {

constexpr std::size_t kLongestLine = 128;
constexpr std::string_view kPrompt = ">";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kBanks = 10;
constexpr int kPerBank = 100;
constexpr std::int32_t kLargestStepHz = 999'950;

// Mode letters as typed: N narrow FM, W wide FM, A AM, L LSB, U USB, C CW.
constexpr std::array<ModeName, 9> kModes{{
    {"FM", {'N', 0}},
    {"WFM", {'W', 0}},
    {"AM", {'A', 0}},
    {"LSB", {'L', 0}},
    {"USB", {'U', 0}},
    {"CW", {'C', 0}},
    {"FMN", {'N', 0}},
    {"NFM", {'N', 0}},
    {"FMW", {'W', 0}},
}};

// The state line reports the mode with its own letters: Q NFM, R WFM, S AM, T LSB, U USB, V CW.
char ReportedModeLetter(const Mode& mode) {
  switch (mode.code) {
    case 'N': return 'Q';
    case 'W': return 'R';
    case 'A': return 'S';
    case 'L': return 'T';
    case 'U': return 'U';
    case 'C': return 'V';
    default: return 'Q';
  }
}

bool IsModeLetter(char c) {
  return c == 'N' || c == 'W' || c == 'A' || c == 'L' || c == 'U' || c == 'C';
}

}  // namespace

char Aor3000SignalLetter(std::optional<int> level) {
  if (!level) return '%';
  return static_cast<char>('@' + std::min(*level, 12));
}

Aor3000Protocol::Aor3000Protocol(RadioState& state, const BandPlan& band)
    : TextProtocol(state, band, TextFramer("\r\n", kLongestLine)) {}

std::optional<std::string> Aor3000Protocol::CommandOf(const Bytes& frame) const {
  // The first letter of the line names it; a line of a number alone (a frequency) has none.
  for (char c : CommandText(frame)) {
    if (IsLetter(c)) return UpperCase(std::string_view(&c, 1));
  }
  return std::string();
}

std::optional<std::string> Aor3000Protocol::CommandNamed(std::string_view text) const {
  if (text.size() != 1 || !IsLetter(text[0])) return std::nullopt;
  return UpperCase(text);
}

Bytes Aor3000Protocol::Rejection(const Bytes&) const { return ToBytes(fmt::format("?{}{}", kLineEnd, kPrompt)); }

std::optional<Mode> Aor3000Protocol::ModeNamed(std::string_view name) const { return FindMode(kModes, name); }
std::string Aor3000Protocol::ModeName(const Mode& mode) const { return NameOfMode(kModes, mode); }
std::string Aor3000Protocol::ModeNames() const { return ListNames(kModes); }

Bytes Aor3000Protocol::Answer(const Bytes& frame, Elapsed now) {
  const std::string_view line = CommandText(frame);
  std::string answer;
  std::string number;
  bool ok = true;
  for (std::size_t i = 0; ok && i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') continue;
    if (IsDigit(c) || c == '.') {
      // A number typed after a letter starts afresh; blanks inside a number end it.
      if (!number.empty() && i > 0 && line[i - 1] == ' ') {
        ok = false;
        break;
      }
      number.push_back(c);
      continue;
    }
    if (!IsLetter(c)) {
      ok = false;
      break;
    }
    ok = Command(UpperCase(std::string_view(&c, 1))[0], number, now, answer);
    number.clear();
  }
  if (ok && !number.empty()) ok = Tune(number);  // a frequency alone tunes in the present mode
  if (!ok) return Rejection(frame);
  answer += kPrompt;
  return ToBytes(answer);
}

bool Aor3000Protocol::Tune(std::string_view number) {
  const auto freq = ParseMhz(number);
  if (!freq || !state_.InRange(*freq)) return false;
  const Vfo shown = state_.Tuned();
  state_.SelectVfo(0);  // one VFO: tuning leaves memory mode with what was on show
  state_.Tuned() = shown;
  state_.Tuned().freq = *freq;
  return true;
}

std::optional<int> Aor3000Protocol::ChannelInBank(std::string_view number) const {
  if (number.empty() || number.size() > 2) return std::nullopt;
  const auto n = ParseDigits(number);
  if (!n) return std::nullopt;
  return (bank_ - 1) * kPerBank + static_cast<int>(*n);
}

bool Aor3000Protocol::Command(char letter, std::string_view number, Elapsed now, std::string& answer) {
  if (IsModeLetter(letter)) {
    if (!number.empty() && !Tune(number)) return false;
    state_.Tuned().mode = Mode{static_cast<std::uint8_t>(letter), 0};
    return true;
  }
  switch (letter) {
    case 'R':  // attenuator on
    case 'T':  // attenuator off
      if (!number.empty() && !Tune(number)) return false;
      state_.Tuned().att = letter == 'R';
      return true;
    case 'S': {  // tuning step in kHz
      const auto units = ParseMhz(number);  // kHz read as MHz: hertz times 100
      if (!units || *units == 0 || *units / 100 > kLargestStepHz) return false;
      state_.Tuned().stepHz = *units / 100;
      return true;
    }
    case 'X': {
      const auto bank = ParseDigits(number);
      if (!bank || *bank < 1 || *bank > kBanks) return false;
      bank_ = static_cast<int>(*bank);
      return true;
    }
    case 'M': {  // store what the radio shows
      const auto channel = ChannelInBank(number);
      if (!channel || state_.Tuned().freq == 0) return false;
      const Vfo shown = state_.Tuned();
      state_.selectedChannel = *channel;
      state_.MemoryAt(*channel) = shown;
      return true;
    }
    case 'Z': {  // recall, and report what the channel holds
      const auto channel = ChannelInBank(number);
      if (!channel) return false;
      state_.ShowMemory(*channel);
      answer += StateLine();
      return true;
    }
    case 'E': {  // erase a channel of the bank, or the one last recalled or stored
      const auto channel = number.empty() ? std::optional<int>(state_.selectedChannel) : ChannelInBank(number);
      if (!channel) return false;
      state_.selectedChannel = *channel;
      state_.ClearMemory();
      return true;
    }
    case 'D':
      if (!number.empty()) return false;
      answer += StateLine();
      return true;
    case 'Y':
      if (!number.empty()) return false;
      answer += Aor3000SignalLetter(band_.LevelAt(state_.Tuned().freq, now));
      answer += kLineEnd;
      return true;
    default:
      return false;
  }
}

std::string Aor3000Protocol::StateLine() const {
  // [#nn: channel in the bank, memory mode] J0, W attenuator on / X off, Z step (5 digits, 10 Hz),
  // Y frequency (9 digits, 10 Hz), a blank, the mode letter.
  const Vfo& shown = state_.Tuned();
  std::string line;
  if (state_.memoryMode) line = fmt::format("#{:02}", state_.selectedChannel % kPerBank);
  line += fmt::format("J0{}Z{:05}Y{:09} {}{}", shown.att ? 'W' : 'X', shown.stepHz / 10, shown.freq,
                      ReportedModeLetter(shown.mode), kLineEnd);
  return line;
}

}  // namespace sv::radiosim
