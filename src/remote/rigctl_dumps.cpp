#include "remote/rigctl_dumps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "core/frequency.h"
#include "core/records.h"
#include "remote/hamlib_modes.h"
#include "remote/rigctl_protocol.h"

namespace sv {

namespace {

constexpr std::uint64_t kLevelStrength = std::uint64_t{1} << 30;
// The modes in the order Hamlib lists them.
constexpr std::array<std::string_view, 8> kModeOrder = {"AM", "CW", "USB", "LSB", "RTTY", "FM", "WFM", "FMN"};

struct Range {
  double low, high;  // Hz
};

// The selected radio's frequency range; all the program can tune where the profile sets none.
Range RangeOf(const RadioProfile& radio) {
  auto hertz = [](std::int32_t freq) { return static_cast<double>(Frequency(freq).Hertz()); };
  const double low = hertz(std::max(radio.MinFreq, 1));
  const double high = hertz(radio.MaxFreq);
  if (high <= low) return {hertz(1), hertz(kFreqMax)};
  return {low, high};
}

std::string Trimmed(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

std::string ModeList(std::uint64_t bits) {
  std::string list;
  for (const std::string_view mode : kModeOrder) {
    if ((bits & HamlibModeBit(mode)) == 0) continue;
    list += mode;
    list += ' ';
  }
  return list;
}

}  // namespace

std::vector<std::string> StateLines(const RadioProfile& radio) {
  const Range range = RangeOf(radio);
  const std::uint64_t modes = HamlibModeBits(radio.Protocol);
  // Protocol version 1; model 2 (a network radio); ITU region 0; one receive range on VFO A and B
  // and no transmit range; 10 Hz tuning; a filter per mode; no RIT, XIT, IF shift, announcements,
  // preamplifiers or attenuator steps; the STRENGTH level only.
  std::vector<std::string> lines = {"1", "2", "0",
                                    fmt::format("{:.6f} {:.6f} {:#x} -1 -1 0x3 0x0", range.low, range.high, modes),
                                    "0 0 0 0 0 0 0", "0 0 0 0 0 0 0", fmt::format("{:#x} 10", modes), "0 0"};
  for (const std::string_view mode : kModeOrder)
    if ((modes & HamlibModeBit(mode)) != 0) lines.push_back(fmt::format("{:#x} {}", HamlibModeBit(mode), HamlibPassband(mode)));
  const std::vector<std::string> rest = {
      "0 0", "0", "0", "0", "0", "", "", "0x0", "0x0", fmt::format("{:#x}", kLevelStrength), "0x0", "0x0", "0x0",
      // VFO A and B can be chosen. Reads and sets act on the VFO the radio listens on, so
      // Hamlib's client is told that frequency and mode are read on any VFO without choosing it
      // first: it then never switches VFOs on its own (at its start it reads both).
      "vfo_ops=0x0", "ptt_type=0x0", "targetable_vfo=0x3", "has_set_vfo=1", "has_get_vfo=1", "has_set_freq=1",
      "has_get_freq=1", "has_set_conf=0", "has_get_conf=0", "has_power2mW=0", "has_mW2power=0",
      // The client waits this long for an answer: a set is answered once the radio has it, at
      // most the server's wait for the request loop and one exchange with the radio later.
      fmt::format("timeout={}", kRigctlSetWait.count() + std::max(radio.Timeout, 0)), "rig_model=2", "done"};
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

std::vector<std::string> CapsLines(const RadioProfile& radio) {
  const Range range = RangeOf(radio);
  const std::string modes = ModeList(HamlibModeBits(radio.Protocol));
  std::vector<std::string> lines = {
      "Caps dump for model: 2",
      "Model name:\t" + Trimmed(radio.Name),
      fmt::format("Mfg name:\t{}", ProtocolRowOf(radio.Protocol).name),
      "Backend version:\t" SV_VERSION,
      "Backend copyright:\tGPL",
      "Backend status:\tStable",
      "Rig type:\tReceiver",
      "PTT type:\tNone",
      "DCD type:\tRig capable",
      "Port type:\tNetwork link",
      fmt::format("Write delay: 0mS, timeout {}mS, 0 retry", std::max(radio.Timeout, 0)),
      "Post Write delay: 0mS",
      "Has targetable VFO: N",
      "Has async data support: N",
      "Announce: 0x0",
      "Max RIT: -0.0kHz/+0.0kHz",
      "Max XIT: -0.0kHz/+0.0kHz",
      "Max IF-SHIFT: -0.0kHz/+0.0kHz",
      "Preamp: None",
      "Attenuator: None",
      "Get level: STRENGTH(0..0/0) ",
      "Set level: ",
      "Mode list: " + modes,
      "VFO list: VFOA VFOB ",
      fmt::format("RX ranges #1 for {}:", Trimmed(radio.Name)),
      fmt::format("\t{:.0f} Hz - {:.0f} Hz", range.low, range.high),
      "\t\tVFO list: VFOA VFOB ",
      "\t\tMode list: " + modes,
      "Tuning steps:",
      "\t10 Hz:   \t" + modes,
      "Can set Frequency:\tY",
      "Can get Frequency:\tY",
      "Can set Mode:\tY",
      "Can get Mode:\tY",
      "Can set VFO:\tY",
      "Can get VFO:\tY",
      "Can set PTT:\tN",
      "Can get PTT:\tY",
      "Can get DCD:\tY",
      "Can set Split VFO:\tY",
      "Can get Split VFO:\tY",
      "Can get Level:\tY",
      "Can get Info:\tY",
      "",
      "Overall backend warnings: 0"};
  return lines;
}

std::string RigInfo(const RadioProfile& radio, const Tuning& cur, bool onB) {
  const std::string_view mode = HamlibModeName(radio.Protocol, cur.Mode);
  // The VFO the radio does not listen on is not read: it shows as not known.
  const std::string listening = fmt::format("Freq={} Mode={} Width={} RX=1 TX=0", Frequency(cur.Freq).Hertz(),
                                            mode.empty() ? "None" : mode, HamlibPassband(mode));
  const std::string other = "Freq=0 Mode=None Width=0 RX=0 TX=0";
  std::string text = fmt::format("VFO=VFOA {}\nVFO=VFOB {}\nSplit=0 SatMode=0\nRig={}\nApp=Sorvanta\nVersion={}\n",
                                 onB ? other : listening, onB ? listening : other, Trimmed(radio.Name), SV_VERSION);
  text += fmt::format("CRC={:#010x}\n", Crc32(text));
  return text;
}

std::string RadioDescription(const RadioProfile& radio) {
  return fmt::format("Sorvanta {}: {} ({})", SV_VERSION, Trimmed(radio.Name),
                     ProtocolRowOf(radio.Protocol).name);
}

std::uint32_t Crc32(std::string_view text) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : text) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace sv
