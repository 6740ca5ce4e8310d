#include "radiosim/aor8000_protocol.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "radiosim/mode_table.h"
#include "radiosim/text_codec.h"

namespace sv::radiosim {

namespace {

constexpr std::size_t kLongestLine = 160;
constexpr std::string_view kBankLetters = "AaBbCcDdEeFfGgHhIiJj";
constexpr int kPerBank = 50;
constexpr std::string_view kSettled = "\r\n";
constexpr std::string_view kReportEnd = " \r\n";
constexpr std::string_view kRejected = "?\r\n";
constexpr int kSquelchClosed = 0x80;
constexpr int kLargestReading = 0x7F;
constexpr std::int64_t kLargestStepHz = 999'999;

// MD codes: 0 WFM, 1 NFM, 2 AM, 3 USB, 4 LSB, 5 CW.
constexpr std::array<ModeName, 9> kModes{{
    {"WFM", {0, 0}},
    {"FM", {1, 0}},
    {"AM", {2, 0}},
    {"USB", {3, 0}},
    {"LSB", {4, 0}},
    {"CW", {5, 0}},
    {"FMW", {0, 0}},
    {"FMN", {1, 0}},
    {"NFM", {1, 0}},
}};
constexpr std::uint8_t kLastModeCode = 5;

// Hertz as ten digits, or megahertz with a point ("RF156.45").
std::optional<Freq> FrequencyValue(std::string_view value) {
  if (value.find('.') != std::string_view::npos) return ParseMhz(value);
  return FreqOfHertzDigits(value, 10);
}

std::string Fields(const Vfo& vfo) {
  return fmt::format("{} ST{:06} AU0 MD{} AT{}", HertzDigits(vfo.freq, 10), vfo.stepHz, vfo.mode.code,
                     vfo.att ? 1 : 0);
}

// Applies one setting field to `target`; false when the value is not one the radio takes.
bool Apply(std::string_view name, std::string_view value, Vfo& target, const RadioState& state) {
  if (name == "RF") {
    const auto freq = FrequencyValue(value);
    if (!freq || !state.InRange(*freq)) return false;
    target.freq = *freq;
    return true;
  }
  if (name == "ST") {
    const auto step = ParseDigits(value);
    if (!step || *step == 0 || *step > kLargestStepHz) return false;
    target.stepHz = static_cast<std::int32_t>(*step);
    return true;
  }
  if (name == "MD") {
    if (value.size() != 1 || value[0] < '0' || value[0] > '0' + kLastModeCode) return false;
    target.mode = Mode{static_cast<std::uint8_t>(value[0] - '0'), 0};
    return true;
  }
  if (name == "AT") {
    if (value != "0" && value != "1") return false;
    target.att = value == "1";
    return true;
  }
  if (name == "AU" || name == "MP") return value == "0" || value == "1";  // kept by no one here
  return false;
}

}  // namespace

std::optional<std::string> Aor8000ChannelName(int channel) {
  if (!RadioState::ValidChannel(channel)) return std::nullopt;
  return fmt::format("{}{:02}", kBankLetters[static_cast<std::size_t>(channel / kPerBank)], channel % kPerBank);
}

std::optional<int> Aor8000ChannelNamed(std::string_view name) {
  if (name.size() != 3) return std::nullopt;
  const auto bank = kBankLetters.find(name[0]);
  const auto number = ParseDigits(name.substr(1));
  if (bank == std::string_view::npos || !number || *number >= kPerBank) return std::nullopt;
  return static_cast<int>(bank) * kPerBank + static_cast<int>(*number);
}

int Aor8000MeterReading(std::optional<int> level) {
  if (!level) return kSquelchClosed;
  // The meter spans -60 to +60 dB over the byte's 256 steps, S9 (0 dB) at its middle, so the seven
  // bits left beside the squelch bit end at S9: 12.75 steps an S unit (6 dB), halves rounded up.
  const int units = std::clamp(*level, 0, 9) + 1;
  return std::min(kLargestReading, (units * 51 + 2) / 4);
}

Aor8000Protocol::Aor8000Protocol(RadioState& state, const BandPlan& band)
    : TextProtocol(state, band, TextFramer("\r\n", kLongestLine)) {}

std::optional<std::string> Aor8000Protocol::CommandOf(const Bytes& frame) const {
  const std::string_view line = TrimBlanks(CommandText(frame));
  if (line.empty()) return std::nullopt;
  return UpperCase(line.substr(0, 2));
}

std::optional<std::string> Aor8000Protocol::CommandNamed(std::string_view text) const {
  if (text.size() != 2 || !IsLetter(text[0]) || !IsLetter(text[1])) return std::nullopt;
  return UpperCase(text);
}

Bytes Aor8000Protocol::Rejection(const Bytes&) const { return ToBytes(kRejected); }

std::optional<Mode> Aor8000Protocol::ModeNamed(std::string_view name) const { return FindMode(kModes, name); }
std::string Aor8000Protocol::ModeName(const Mode& mode) const { return NameOfMode(kModes, mode); }
std::string Aor8000Protocol::ModeNames() const { return ListNames(kModes); }

std::string Aor8000Protocol::VfoFields(int vfo) const {
  return fmt::format("V{}{}", vfo == 0 ? 'A' : 'B', Fields(state_.vfos[static_cast<std::size_t>(vfo)]));
}

std::string Aor8000Protocol::MemoryFields(int channel) const {
  const auto& memory = state_.MemoryAt(channel);
  if (!memory) return "---";
  return fmt::format("MX{} MP0 RF{} TM", *Aor8000ChannelName(channel), Fields(*memory));
}

std::string Aor8000Protocol::ReceiveReport() const {
  // It starts with the command that puts the radio in the mode it is in: VF for the two VFOs (the
  // one in use named by its field), MR for a memory channel on show.
  if (state_.memoryMode) return "MR " + MemoryFields(state_.selectedChannel);
  return "VF " + VfoFields(state_.selectedVfo);
}

Bytes Aor8000Protocol::Answer(const Bytes& frame, Elapsed now) {
  const std::string_view line = CommandText(frame);
  std::vector<std::string> reports;
  // What the setting fields act on: the radio's VFO or channel on show, or a memory being written (MX).
  std::optional<Memory> writing;
  bool ok = true;
  std::size_t pos = 0;
  while (ok) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size()) break;
    std::size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view field = line.substr(pos, end - pos);
    pos = end;
    if (field.size() < 2) {
      ok = false;
      break;
    }
    const std::string_view name = field.substr(0, 2);
    const std::string_view value = field.substr(2);
    if (name == "TM") {  // the channel's text runs to the end of the line; this radio keeps none
      pos = line.size();
      continue;
    }
    if (name == "VA" || name == "VB") {
      const int vfo = name == "VA" ? 0 : 1;
      state_.SelectVfo(vfo);
      writing.reset();
      if (value.empty()) {
        reports.push_back(VfoFields(vfo));
      } else {
        ok = Apply("RF", value, state_.Tuned(), state_);
      }
    } else if (name == "MX") {
      const auto channel = Aor8000ChannelNamed(value);
      if (!channel) {
        ok = false;
        break;
      }
      state_.selectedChannel = *channel;
      writing = Memory{};
    } else if (name == "MR" && value.empty()) {
      // Memory mode on the channel last selected, as the radio's MR key does (Hamlib's "V MEM").
      writing.reset();
      state_.ShowMemory(state_.selectedChannel);
      reports.push_back(MemoryFields(state_.selectedChannel));
    } else if (name == "MR") {
      const auto channel = Aor8000ChannelNamed(value);
      if (!channel) {
        ok = false;
        break;
      }
      writing.reset();
      state_.ShowMemory(*channel);
      reports.push_back(MemoryFields(*channel));
    } else if (name == "MQ" && value.empty()) {
      state_.ClearMemory();
      writing.reset();
    } else if (name == "EX" && value.empty()) {
      // The end of remote control: the front panel takes over; the line stays open here.
      writing.reset();
    } else if (name == "RX" && value.empty()) {
      reports.push_back(ReceiveReport());
    } else if (name == "LM" && value.empty()) {
      reports.push_back(fmt::format("LM{:02X}", Aor8000MeterReading(band_.LevelAt(state_.Tuned().freq, now))));
    } else if (value.empty() && (name == "RF" || name == "MD" || name == "AT" || name == "ST" || name == "AU")) {
      const Vfo& shown = state_.Tuned();
      if (name == "RF") reports.push_back("RF" + Fields(shown));
      if (name == "MD") reports.push_back(fmt::format("MD{}", shown.mode.code));
      if (name == "AT") reports.push_back(fmt::format("AT{}", shown.att ? 1 : 0));
      if (name == "ST") reports.push_back(fmt::format("ST{:06}", shown.stepHz));
      if (name == "AU") reports.push_back("AU0");
    } else {
      ok = Apply(name, value, writing ? *writing : state_.Tuned(), state_);
    }
  }
  if (ok && writing) {
    // A memory write needs a frequency; MX alone only picks the channel (for MQ).
    if (writing->freq != 0) state_.MemoryAt(state_.selectedChannel) = *writing;
  }
  if (!ok) return Rejection(frame);
  if (reports.empty()) return ToBytes(kSettled);
  std::string answer;
  for (const auto& report : reports) {
    if (!answer.empty()) answer += ' ';
    answer += report;
  }
  answer += kReportEnd;
  return ToBytes(answer);
}

}  // namespace sv::radiosim
