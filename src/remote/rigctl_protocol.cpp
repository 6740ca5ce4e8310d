#include "remote/rigctl_protocol.h"

#include "remote/hamlib_modes.h"
#include "remote/rigctl_commands.h"
#include "remote/rigctl_dumps.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "core/frequency.h"

namespace sv {

namespace {

using rigctl::Command;
using rigctl::CommandName;
using rigctl::ExtendedMark;
using rigctl::FindCommand;
using rigctl::FirstCommandEnd;
using rigctl::NextWord;
using rigctl::SameSecret;
using rigctl::Words;

// Wrong secrets a client may send before it is let go, so that guessing takes a new connection
// each few tries.
constexpr int kPasswordTries = 3;

// The VFO a command names.
enum class VfoName { A, B, Current };

std::optional<VfoName> ParseVfo(std::string_view word) {
  if (word == "VFOA" || word == "Main") return VfoName::A;
  if (word == "VFOB" || word == "Sub") return VfoName::B;
  if (word == "currVFO" || word == "VFO" || word == "RX") return VfoName::Current;
  return std::nullopt;
}


// A frequency in Hz as the protocol writes it ("146520000", "146520000.000000", "1.4652e8"), in
// the program's 10 Hz steps; nothing when it is not a number the program can tune.
std::optional<std::int32_t> ParseFreq(std::string_view text) {
  const std::string s(text);
  char* end = nullptr;
  const double hz = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !std::isfinite(hz)) return std::nullopt;
  const std::int32_t steps = Frequency::FromHertz(hz).Steps();
  if (steps < 1 || steps > kFreqMax) return std::nullopt;
  return steps;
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

int StrengthFromLevel(int level) {
  // S-units are 6 dB apart below S9; the two steps above it read as S9+10 and S9+20.
  level = std::clamp(level, 0, 11);
  return level <= 9 ? (level - 9) * 6 : (level - 9) * 10;
}

std::string RigctlSession::Answer(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  bool extended = false;
  char sep = '\n';
  if (!line.empty() && ExtendedMark(line[0])) {
    extended = true;
    sep = line[0] == '+' ? '\n' : line[0];
    line.remove_prefix(1);
  }
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return {};
  Reply reply(extended, sep);
  const CommandName* found = FindCommand(words[0]);
  // Until the client has given the secret, nothing else is answered but its refusal; and what
  // it sends meanwhile keeps no place for it.
  if (!admitted_ && (found == nullptr || (found->command != Command::Password && found->command != Command::Quit))) {
    if (found != nullptr) reply.Header(found->longName);
    return reply.Finish(RigError::Security, true);
  }
  if (admitted_) ++commands_;
  if (found == nullptr) return reply.Finish(RigError::NotAvailable, true);

  auto arg = [&words](std::size_t n) { return n < words.size() ? words[n] : std::string_view{}; };
  std::string args;
  for (std::size_t n = 1; n < words.size(); ++n) {
    if (n > 1) args += ' ';
    args += words[n];
  }
  const std::string_view name = found->longName;
  const Protocol protocol = parts_.Radios.SelectedRadio().Protocol;

  // A tune already posted but not yet carried out is the base of the next one, so "F" then "M"
  // in quick succession set both.
  const bool tunePending = parts_.Queue.Request == RequestCode::Tune;
  const std::int32_t baseFreq = tunePending ? parts_.Queue.Pending.Freq : parts_.Cur.Freq;
  const int baseMode = tunePending ? parts_.Queue.Pending.Mode : parts_.Cur.Mode;
  const Flag baseAtt = tunePending ? parts_.Queue.Pending.Att : parts_.Cur.Att;

  switch (found->command) {
    case Command::GetFreq:
      reply.Header(name);
      reply.Value("Frequency", fmt::format("{}", Frequency(parts_.Cur.Freq).Hertz()));
      return reply.Finish(RigError::Ok, false);
    case Command::SetFreq: {
      reply.Header(name, args);
      const std::optional<std::int32_t> freq = ParseFreq(arg(1));
      if (!freq) return reply.Finish(RigError::Invalid, true);
      return Hold(Reply(reply).Finish(RigError::Ok, true), Reply(reply).Finish(RigError::Timeout, true),
                  parts_.Queue.PostTune(*freq, baseMode, baseAtt));
    }
    case Command::GetMode: {
      reply.Header(name);
      const std::string_view mode = HamlibModeName(protocol, parts_.Cur.Mode);
      reply.Value("Mode", mode);
      reply.Value("Passband", fmt::format("{}", HamlibPassband(mode)));
      return reply.Finish(RigError::Ok, false);
    }
    case Command::SetMode: {
      reply.Header(name, args);
      const std::optional<int> mode = ModeFromHamlib(protocol, arg(1));
      if (!mode) return reply.Finish(RigError::Invalid, true);
      // The receivers take a mode and choose their own filter, so the passband is not used.
      return Hold(Reply(reply).Finish(RigError::Ok, true), Reply(reply).Finish(RigError::Timeout, true),
                  parts_.Queue.PostTune(baseFreq, *mode, baseAtt));
    }
    case Command::GetVfo:
      reply.Header(name);
      reply.Value("VFO", parts_.VfoSelect != kFalse ? "VFOB" : "VFOA");
      return reply.Finish(RigError::Ok, false);
    case Command::SetVfo: {
      reply.Header(name, args);
      const std::optional<VfoName> vfo = ParseVfo(arg(1));
      if (!vfo) return reply.Finish(RigError::Invalid, true);
      RequestTicket ticket;
      if (*vfo != VfoName::Current) ticket = panel_.SelectVfo(*vfo == VfoName::B);
      return Hold(Reply(reply).Finish(RigError::Ok, true), Reply(reply).Finish(RigError::Timeout, true),
                  std::move(ticket));
    }
    case Command::GetLevel: {
      reply.Header(name, args);
      if (arg(1).empty()) return reply.Finish(RigError::Invalid, true);
      if (arg(1) == "?") {
        reply.Value("", "STRENGTH");
        return reply.Finish(RigError::Ok, false);
      }
      if (arg(1) != "STRENGTH") return reply.Finish(RigError::NotAvailable, true);
      reply.Value("", fmt::format("{}", StrengthFromLevel(parts_.SignalLevel)));
      return reply.Finish(RigError::Ok, false);
    }
    case Command::GetDcd:
      reply.Header(name);
      reply.Value("DCD", parts_.SignalLevel != 0 ? "1" : "0");
      return reply.Finish(RigError::Ok, false);
    case Command::ChkVfo:
      // This server never takes a VFO before each command's arguments.
      return extended ? std::string("ChkVFO: 0\n") : std::string("0\n");
    case Command::SetSplitVfo: {
      // A receiver never transmits elsewhere: split off is what it already does.
      reply.Header(name, args);
      if ((arg(1) != "0" && arg(1) != "1") || !ParseVfo(arg(2))) return reply.Finish(RigError::Invalid, true);
      return reply.Finish(arg(1) == "0" ? RigError::Ok : RigError::NotAvailable, true);
    }
    case Command::GetPtt:
      reply.Header(name);
      reply.Value("PTT", "0");
      return reply.Finish(RigError::Ok, false);
    case Command::SetPtt: {
      // Receive is the only state a receiver has; asking for it is answered, transmitting is not.
      reply.Header(name, args);
      const std::string_view ptt = arg(1);
      if (ptt.size() != 1 || ptt[0] < '0' || ptt[0] > '3') return reply.Finish(RigError::Invalid, true);
      return reply.Finish(ptt == "0" ? RigError::Ok : RigError::NotAvailable, true);
    }
    case Command::GetVfoInfo: {
      reply.Header(name, args);
      const std::optional<VfoName> vfo = ParseVfo(arg(1));
      if (!vfo) return reply.Finish(RigError::Invalid, true);
      // Only the VFO the radio listens on is read; the other one's setting is not known here.
      if (*vfo != VfoName::Current && (*vfo == VfoName::B) != (parts_.VfoSelect != kFalse))
        return reply.Finish(RigError::NotAvailable, true);
      const std::string_view mode = HamlibModeName(protocol, parts_.Cur.Mode);
      reply.Value("Freq", fmt::format("{}", Frequency(parts_.Cur.Freq).Hertz()));
      reply.Value("Mode", mode);
      reply.Value("Width", fmt::format("{}", HamlibPassband(mode)));
      reply.Value("Split", "0");
      reply.Value("SatMode", "0");
      return reply.Finish(RigError::Ok, false);
    }
    case Command::GetRigInfo:
      reply.Header(name);
      reply.Value("", RigInfo(parts_.Radios.SelectedRadio(), parts_.Cur, parts_.VfoSelect != kFalse));
      return reply.Finish(RigError::Ok, false);
    case Command::GetInfo:
      reply.Header(name);
      reply.Value("Info", RadioDescription(parts_.Radios.SelectedRadio()));
      return reply.Finish(RigError::Ok, false);
    case Command::DumpCaps:
      reply.Header(name);
      for (const std::string& l : CapsLines(parts_.Radios.SelectedRadio())) reply.Value("", l);
      return reply.Finish(RigError::Ok, false);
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
      // Hamlib's client asks before it sets a mode, and gives up on a refusal. rigctld ends this
      // read with its return code in the normal form too.
      reply.Header(name);
      reply.Value("Locked", "0");
      return reply.Finish(RigError::Ok, true);
    case Command::DumpState: {
      reply.Header(name);
      for (const std::string& l : StateLines(parts_.Radios.SelectedRadio())) reply.Value("", l);
      return reply.Finish(RigError::Ok, false);
    }
    case Command::Password:
      // The secret itself never appears in an answer, nor anywhere else.
      reply.Header(name);
      if (secret_.empty() || SameSecret(arg(1), secret_)) {
        if (!admitted_) ++commands_;
        admitted_ = true;
        return reply.Finish(RigError::Ok, true);
      }
      if (++wrongSecrets_ >= kPasswordTries) quit_ = true;
      return reply.Finish(RigError::Security, true);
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
    // Each command of a line is answered in turn, as rigctld does; a set holds the rest of the
    // line behind it as it holds the lines after.
    const std::string_view line = std::string_view(pending_).substr(at, end - at);
    const std::size_t cut = FirstCommandEnd(line);
    out += Answer(line.substr(0, cut));
    const std::size_t next = NextWord(line, cut).first;
    at = next < line.size() ? at + next : end + 1;
  }
  pending_.erase(0, at);
  // A line without its end is kept only while it may still fit; lines waiting behind a held
  // set are bounded by what the server reads ahead for a client.
  if (!held_ && pending_.size() > kRigctlMaxLine) return false;
  return !quit_;
}

bool RigctlSession::Resume(std::string& out) {
  if (!held_) return !quit_;
  const RequestOutcome outcome = held_->ticket.Outcome();
  const bool late = parts_.host.Elapsed() - held_->since >= kRigctlSetWait;
  if (outcome == RequestOutcome::Waiting && !late) return true;
  // Replaced by another kind of request (a mode button), the set will not be carried out:
  // nothing is left to wait for, and nothing went wrong.
  const bool ok = outcome == RequestOutcome::Answered || outcome == RequestOutcome::Replaced;
  out += ok ? held_->ok : held_->failed;
  held_.reset();
  return Process(out);
}

std::string RigctlSession::Hold(std::string ok, std::string failed, RequestTicket ticket) {
  if (ticket.Done()) return ticket.Outcome() == RequestOutcome::NotAnswered ? failed : ok;
  held_ = HeldAnswer{std::move(ticket), parts_.host.Elapsed(), std::move(ok), std::move(failed)};
  return {};
}

}  // namespace sv
