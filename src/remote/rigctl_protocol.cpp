#include "remote/rigctl_protocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

namespace sv {

namespace {

enum class Command { GetFreq, SetFreq, GetMode, SetMode, GetVfo, SetVfo, GetLevel, GetDcd, DumpState, ChkVfo,
                     GetSplitVfo, GetPowerstat, GetLockMode, Quit };

struct CommandName {
  char shortName;  // 0: long form only
  std::string_view longName;
  Command command;
};

constexpr std::array<CommandName, 15> kCommands = {{
    {'f', "get_freq", Command::GetFreq},
    {'F', "set_freq", Command::SetFreq},
    {'m', "get_mode", Command::GetMode},
    {'M', "set_mode", Command::SetMode},
    {'v', "get_vfo", Command::GetVfo},
    {'V', "set_vfo", Command::SetVfo},
    {'l', "get_level", Command::GetLevel},
    {'s', "get_split_vfo", Command::GetSplitVfo},
    {0, "get_dcd", Command::GetDcd},
    {0, "dump_state", Command::DumpState},
    {0, "chk_vfo", Command::ChkVfo},
    {0, "get_powerstat", Command::GetPowerstat},
    {0, "get_lock_mode", Command::GetLockMode},
    {'q', "quit", Command::Quit},
    {'Q', "quit", Command::Quit},
}};

// Hamlib's mode bits for the modes this program has.
constexpr std::uint64_t kModeAm = 1u << 0, kModeCw = 1u << 1, kModeUsb = 1u << 2, kModeLsb = 1u << 3,
                        kModeRtty = 1u << 4, kModeFm = 1u << 5, kModeWfm = 1u << 6, kModeFmn = 1u << 21;
constexpr std::uint64_t kAllModes = kModeAm | kModeCw | kModeUsb | kModeLsb | kModeRtty | kModeFm | kModeWfm | kModeFmn;
constexpr std::uint64_t kLevelStrength = std::uint64_t{1} << 30;

// Indexed by ModeNames: "n/a", "FM ", "FMn", "FMw", "AM ", "LSB", "USB", "SSB", "CW ", "FSK". A
// receiver's plain SSB is reported as upper sideband, the one Hamlib clients expect by default.
constexpr std::array<std::string_view, 10> kHamlibModes = {"", "FM", "FMN", "WFM", "AM", "LSB", "USB", "USB", "CW", "RTTY"};
// The usual width of each mode's filter, in Hz, for clients that ask for the passband.
constexpr std::array<int, 10> kPassbands = {0, 15000, 12500, 230000, 6000, 2400, 2400, 2400, 500, 2400};

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    std::size_t end = at;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

const CommandName* FindCommand(std::string_view word) {
  if (word.size() > 1 && word[0] == '\\') {
    const std::string_view name = word.substr(1);
    for (const CommandName& c : kCommands)
      if (c.longName == name) return &c;
    return nullptr;
  }
  if (word.size() != 1) return nullptr;
  for (const CommandName& c : kCommands)
    if (c.shortName != 0 && c.shortName == word[0]) return &c;
  return nullptr;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// A frequency in Hz as the protocol writes it ("146520000", "146520000.000000", "1.4652e8"), in
// the program's 10 Hz steps; nothing when it is not a number the program can tune.
std::optional<std::int32_t> ParseFreq(std::string_view text) {
  const std::string s(text);
  char* end = nullptr;
  const double hz = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !std::isfinite(hz)) return std::nullopt;
  const double steps = std::nearbyint(hz / 10.0);  // to the nearest step, a half to the even one
  if (steps < 1 || steps > kFreqMax) return std::nullopt;
  return static_cast<std::int32_t>(steps);
}

// Collects one answer in the normal or the extended form.
class Reply {
 public:
  Reply(bool extended, char separator) : extended_(extended), sep_(separator) {}

  void Header(std::string_view name, std::string_view args = {}) {
    if (!extended_) return;
    text_ += name;
    text_ += ':';
    if (!args.empty()) {
      text_ += ' ';
      text_ += args;
    }
    text_ += sep_;
  }
  void Value(std::string_view label, std::string_view value) {
    if (extended_ && !label.empty()) {
      text_ += label;
      text_ += ": ";
    }
    text_ += value;
    text_ += extended_ ? sep_ : '\n';
  }
  // A read ends with its values alone in the normal form; a set, a failure and every extended
  // answer end with the return code.
  std::string Finish(RigError code, bool isSet) {
    if (extended_ || isSet || code != RigError::Ok) text_ += fmt::format("RPRT {}\n", static_cast<int>(code));
    return std::move(text_);
  }

 private:
  bool extended_;
  char sep_;
  std::string text_;
};

}  // namespace

std::string_view HamlibModeName(int mode) {
  return mode >= 0 && mode < static_cast<int>(kHamlibModes.size()) ? kHamlibModes[static_cast<std::size_t>(mode)] : "";
}

std::optional<int> ModeFromHamlib(std::string_view name) {
  struct Alias {
    std::string_view name;
    int mode;
  };
  // Hamlib's names first; the reverse and data variants of a mode are tuned as the plain mode.
  static constexpr std::array<Alias, 12> kAliases = {{{"FM", 1}, {"FMN", 2}, {"WFM", 3}, {"AM", 4}, {"LSB", 5},
                                                     {"USB", 6}, {"CW", 8}, {"RTTY", 9}, {"CWR", 8},
                                                     {"RTTYR", 9}, {"PKTLSB", 5}, {"PKTUSB", 6}}};
  for (const Alias& a : kAliases)
    if (EqualNoCase(a.name, name)) return a.mode;
  return std::nullopt;
}

int StrengthFromLevel(int level) {
  // S-units are 6 dB apart below S9; the two steps above it read as S9+10 and S9+20.
  level = std::clamp(level, 0, 11);
  return level <= 9 ? (level - 9) * 6 : (level - 9) * 10;
}

std::string RigctlSession::Answer(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  bool extended = false;
  char sep = '\n';
  if (!line.empty() && (line[0] == '+' || line[0] == ';' || line[0] == '|' || line[0] == ',')) {
    extended = true;
    sep = line[0] == '+' ? '\n' : line[0];
    line.remove_prefix(1);
  }
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return {};
  Reply reply(extended, sep);
  const CommandName* found = FindCommand(words[0]);
  if (found == nullptr) return reply.Finish(RigError::NotAvailable, true);

  auto arg = [&words](std::size_t n) { return n < words.size() ? words[n] : std::string_view{}; };
  std::string args;
  for (std::size_t n = 1; n < words.size(); ++n) {
    if (n > 1) args += ' ';
    args += words[n];
  }
  const std::string_view name = found->longName;

  // A tune already posted but not yet carried out is the base of the next one, so "F" then "M"
  // in quick succession set both.
  const bool tunePending = app_.Request == RequestCode::Tune;
  const std::int32_t baseFreq = tunePending ? app_.PendingFreq : app_.CurFreq;
  const int baseMode = tunePending ? app_.PendingMode : app_.CurMode;
  const Flag baseAtt = tunePending ? app_.PendingAtt : app_.CurAtt;

  switch (found->command) {
    case Command::GetFreq:
      reply.Header(name);
      reply.Value("Frequency", fmt::format("{}", std::int64_t{app_.CurFreq} * 10));
      return reply.Finish(RigError::Ok, false);
    case Command::SetFreq: {
      reply.Header(name, args);
      const std::optional<std::int32_t> freq = ParseFreq(arg(1));
      if (!freq) return reply.Finish(RigError::Invalid, true);
      const std::uint64_t before = app_.RequestsPosted;
      panel_.PostTune(*freq, baseMode, baseAtt);
      return Hold(Reply(reply).Finish(RigError::Ok, true), Reply(reply).Finish(RigError::Timeout, true), before);
    }
    case Command::GetMode:
      reply.Header(name);
      reply.Value("Mode", HamlibModeName(app_.CurMode));
      reply.Value("Passband", fmt::format("{}", app_.CurMode < kPassbands.size() ? kPassbands[app_.CurMode] : 0));
      return reply.Finish(RigError::Ok, false);
    case Command::SetMode: {
      reply.Header(name, args);
      const std::optional<int> mode = ModeFromHamlib(arg(1));
      if (!mode) return reply.Finish(RigError::Invalid, true);
      // The receivers take a mode and choose their own filter, so the passband is not used.
      const std::uint64_t before = app_.RequestsPosted;
      panel_.PostTune(baseFreq, *mode, baseAtt);
      return Hold(Reply(reply).Finish(RigError::Ok, true), Reply(reply).Finish(RigError::Timeout, true), before);
    }
    case Command::GetVfo:
      reply.Header(name);
      reply.Value("VFO", app_.VfoSelect != kFalse ? "VFOB" : "VFOA");
      return reply.Finish(RigError::Ok, false);
    case Command::SetVfo: {
      reply.Header(name, args);
      const std::string_view vfo = arg(1);
      const std::uint64_t before = app_.RequestsPosted;
      if (vfo == "VFOA" || vfo == "Main")
        panel_.SelectVfo(false);
      else if (vfo == "VFOB" || vfo == "Sub")
        panel_.SelectVfo(true);
      else if (vfo != "currVFO" && vfo != "VFO")
        return reply.Finish(RigError::Invalid, true);
      return Hold(Reply(reply).Finish(RigError::Ok, true), Reply(reply).Finish(RigError::Timeout, true), before);
    }
    case Command::GetLevel: {
      reply.Header(name, args);
      if (arg(1).empty()) return reply.Finish(RigError::Invalid, true);
      if (arg(1) == "?") {
        reply.Value("", "STRENGTH");
        return reply.Finish(RigError::Ok, false);
      }
      if (arg(1) != "STRENGTH") return reply.Finish(RigError::NotAvailable, true);
      reply.Value("", fmt::format("{}", StrengthFromLevel(app_.SignalLevel)));
      return reply.Finish(RigError::Ok, false);
    }
    case Command::GetDcd:
      reply.Header(name);
      reply.Value("DCD", app_.SignalLevel != 0 ? "1" : "0");
      return reply.Finish(RigError::Ok, false);
    case Command::ChkVfo:
      // This server never takes a VFO before each command's arguments.
      return extended ? std::string("ChkVFO: 0\n") : std::string("0\n");
    case Command::GetSplitVfo:
      reply.Header(name);
      reply.Value("Split", "0");
      reply.Value("TX VFO", "VFOA");
      return reply.Finish(RigError::Ok, false);
    case Command::GetPowerstat:
      reply.Header(name);
      reply.Value("Power Status", "1");
      return reply.Finish(RigError::Ok, false);
    case Command::GetLockMode:
      // Hamlib's client asks before it sets a mode, and gives up on a refusal.
      reply.Header(name);
      reply.Value("Locked", "0");
      return reply.Finish(RigError::Ok, false);
    case Command::DumpState: {
      reply.Header(name);
      const RadioProfile& radio = app_.SelectedRadio();
      double low = 10.0 * std::max(radio.MinFreq, 1);
      double high = 10.0 * radio.MaxFreq;
      if (high <= low) {
        low = 10.0;
        high = 10.0 * kFreqMax;
      }
      // Protocol version 1; model 2 (a network radio); ITU region 0; one receive range and no
      // transmit range; 10 Hz tuning; a filter per mode; no RIT, XIT, IF shift, announcements,
      // preamplifiers or attenuator steps; the STRENGTH level only. No set_vfo for Hamlib's own
      // client: with it, every rigctl start flips the radio to VFO B and back to read both, and
      // those two switches would push out a tune another client has just posted.
      const std::vector<std::string> lines = {
          "1", "2", "0",
          fmt::format("{:.6f} {:.6f} {:#x} -1 -1 0x3 0x0", low, high, kAllModes), "0 0 0 0 0 0 0",
          "0 0 0 0 0 0 0",
          fmt::format("{:#x} 10", kAllModes), "0 0",
          fmt::format("{:#x} 15000", kModeFm), fmt::format("{:#x} 12500", kModeFmn),
          fmt::format("{:#x} 230000", kModeWfm), fmt::format("{:#x} 6000", kModeAm),
          fmt::format("{:#x} 2400", kModeUsb | kModeLsb | kModeRtty), fmt::format("{:#x} 500", kModeCw), "0 0",
          "0", "0", "0", "0", "", "",
          "0x0", "0x0", fmt::format("{:#x}", kLevelStrength), "0x0", "0x0", "0x0",
          "vfo_ops=0x0", "ptt_type=0x0", "has_set_vfo=0", "has_get_vfo=1", "has_set_freq=1", "has_get_freq=1",
          "has_set_conf=0", "has_get_conf=0", "has_power2mW=0", "has_mW2power=0",
          fmt::format("timeout={}", std::max(radio.Timeout, 0)), "rig_model=2", "done"};
      for (const std::string& l : lines) reply.Value("", l);
      return reply.Finish(RigError::Ok, false);
    }
    case Command::Quit:
      quit_ = true;
      return reply.Finish(RigError::Ok, true);
  }
  return reply.Finish(RigError::NotAvailable, true);
}

bool RigctlSession::Receive(std::string_view bytes, std::string& out) {
  pending_.append(bytes);
  return Process(out);
}

bool RigctlSession::Process(std::string& out) {
  std::size_t at = 0;
  while (!quit_ && !held_) {
    const std::size_t end = pending_.find('\n', at);
    if (end == std::string::npos) break;
    if (end - at > kRigctlMaxLine) return false;
    out += Answer(std::string_view(pending_).substr(at, end - at));
    at = end + 1;
  }
  pending_.erase(0, at);
  // A line without its end is kept only while it may still fit; lines waiting behind a held
  // set are bounded by what the server reads ahead for a client.
  if (!held_ && pending_.size() > kRigctlMaxLine) return false;
  return !quit_;
}

bool RigctlSession::Resume(std::string& out) {
  if (!held_) return !quit_;
  const bool done = app_.RequestsDone >= held_->request;
  // Replaced by another kind of request (a mode button), the set will not be carried out:
  // nothing is left to wait for.
  const bool replaced = app_.RequestsPosted > held_->request && app_.Request != held_->code;
  const bool late = app_.host.Elapsed() - held_->since >= kRigctlSetWait;
  if (!done && !replaced && !late) return true;
  out += (done || replaced) && (!done || app_.LastRequestAnswered) ? held_->ok : held_->failed;
  held_.reset();
  return Process(out);
}

std::string RigctlSession::Hold(std::string ok, std::string failed, std::uint64_t before) {
  if (app_.RequestsPosted == before) return ok;
  held_ = HeldAnswer{app_.RequestsPosted, app_.Request, app_.host.Elapsed(), std::move(ok), std::move(failed)};
  return {};
}

}  // namespace sv
