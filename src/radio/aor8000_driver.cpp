#include "radio/aor8000_driver.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/frequency.h"
#include "radio/reply_collector.h"
#include "radio/text_transaction.h"
#include "radio/text_fields.h"

namespace sv {

namespace {

char ModeCode(int mode) { return Aor8000ModeCodes[static_cast<std::size_t>(mode >= 0 && mode < 10 ? mode : 0)]; }

std::string HertzDigits(std::int32_t freq) { return Frequency(freq).HertzDigits(10); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::int32_t Aor8000StepHz(std::int32_t stepValue) {
  const std::int64_t hertz = Frequency(std::max(stepValue, 0)).Hertz();
  const std::int64_t units = (hertz + kAor8000StepUnitHz / 2) / kAor8000StepUnitHz;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(units * kAor8000StepUnitHz, kAor8000StepUnitHz, kAor8000LargestStepHz));
}

int Aor8000Driver::ChannelInBank() const { return std::clamp<int>(ctx_.app.Cur.Channel, 0, kChannelCount - 1) % 50; }

char Aor8000Driver::BankLetter() const {
  return Aor8000BankLetters[static_cast<std::size_t>(std::clamp<int>(ctx_.app.Cur.Channel, 0, kChannelCount - 1) / 50)];
}

std::string Aor8000Driver::MemoryWriteText() const {
  const App& app = ctx_.app;
  std::string text = fmt::format("MX{}{:02d} MP", BankLetter(), ChannelInBank());
  if (app.Cur.Freq < 51) return text + "0 RF0000100000 ST000050 MD0 AT0 \r\n    MQ";
  const MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(std::clamp<int>(app.Cur.Channel, 0, kChannelCount - 1))];
  std::string service = ch.Service.substr(0, 7);
  service.resize(7, ' ');
  return text + (ch.Valid != kFalse ? "1 " : "0 ") + "RF" + HertzDigits(app.Cur.Freq) + " ST000050 MD" +
         ModeCode(app.Cur.Mode) + " AT" + (app.Cur.Att != kFalse ? "1" : "0") + " TM" + service;
}

std::string Aor8000Driver::BuildText(Op op) const {
  const App& app = ctx_.app;
  std::string text;
  switch (op) {
    case Op::Tune:
      text = fmt::format("{}{} ST{:06d} AU0 MD{} AT{}", app.VfoSelect != kFalse ? "VB" : "VA", HertzDigits(app.Cur.Freq),
                         Aor8000StepHz(app.StepValue), ModeCode(app.Cur.Mode),
                         app.Cur.Att != kFalse ? "1" : "0");
      break;
    case Op::StoreChannel: text = MemoryWriteText(); break;
    case Op::RecallChannel:
    case Op::ReadChannel: text = fmt::format("MR{}{:02d}", BankLetter(), ChannelInBank()); break;
    case Op::ReadVfo: text = app.VfoSelect != kFalse ? "VB " : "VA"; break;
    case Op::ReadSignal: text = "LM"; break;
  }
  return text + " \r\n";
}

bool Aor8000Driver::Aor8000Command(Op op) {
  const std::string text = BuildText(op);
  if (op == Op::Tune || op == Op::StoreChannel || op == Op::RecallChannel)
    return Aor8000Setting(text, op == Op::StoreChannel);
  App& app = ctx_.app;
  const std::int32_t freq = app.Cur.Freq;
  const std::uint8_t mode = app.Cur.Mode;
  const Flag att = app.Cur.Att;
  const std::uint8_t level = app.SignalLevel;
  bool otherChannel = false;
  bool open = false;
  // An answer is read to its line end and decoded whole, so the end of one answer (the
  // channel's text after TM) can never land in the next command's.
  // Late answers already in are counted off before the transaction drops them.
  std::string waiting;
  ctx_.TakeWaiting(waiting);
  waiting.insert(0, ctx_.line.RxBuffer);
  ctx_.line.RxBuffer.clear();
  for (std::size_t end = waiting.find('\n'), at = 0; end != std::string::npos; at = end + 1, end = waiting.find('\n', at))
    if (lateAnswers_ > 0 && AnswerLine(std::string_view(waiting).substr(at, end - at))) --lateAnswers_;
  int sends = 0;
  Outcome outcome = TextTransaction(
      ctx_, {text, '\n', kAor8000Sends, {}},
      [&](const std::string& line) {
        if (!open && lateAnswers_ > 0 && AnswerLine(line)) {
          // An answer in front of this one's is owed to an earlier send; an empty channel's
          // names no channel, so it is never taken for this one's while any is owed.
          bool owedElsewhere = false;  // another channel's, owed: not a sign that this one is empty
          if (!TrimAnswerSpace(line).starts_with("--") && DecodeLine(op, line, owedElsewhere, open))
            return Verdict::Complete;
          --lateAnswers_;
          open = false;
          return Verdict::Skip;
        }
        return DecodeLine(op, line, otherChannel, open) ? Verdict::Complete : Verdict::Skip;
      },
      &sends);
  lateAnswers_ = std::min(kAor8000Sends - 1, lateAnswers_ + sends - (outcome == Outcome::Answered ? 1 : 0));
  // Answers came, but only ever for another channel: the channel asked for reads as empty.
  if (outcome == Outcome::Silent && otherChannel) {
    ReadEmpty();
    outcome = Outcome::Answered;
  }
  if (outcome != Outcome::Answered) {
    // No reading: the tuning state stays as it was.
    app.Cur.Freq = freq;
    app.Cur.Mode = mode;
    app.Cur.Att = att;
    app.SignalLevel = level;
  }
  NoteOutcome(ctx_, outcome, "AOR8000 not responding..", "AOR8000 responding again..");
  return outcome == Outcome::Answered;
}

bool Aor8000Driver::Aor8000Setting(const std::string& text, bool store) {
  ctx_.Flush();
  if (!ctx_.port.Output(text)) return false;
  // The radio acknowledges each command line with a bare line end, "?" for one it refuses. The
  // whole acknowledgement is waited for, so that the next command never goes out while the radio
  // is still taking this one; a memory write takes the radio a while.
  const auto lines = std::count(text.begin(), text.end(), '\n');
  ReplyCollector collector(ctx_.line.RxBuffer, '\n');
  const int silences = 1 + (store ? kAor8000WriteWaits : 0);
  std::ptrdiff_t acknowledged = 0;
  bool refused = false;
  std::size_t taken = 0;
  for (int silent = 0; acknowledged < lines && silent < silences && taken <= kCommandByteBudget;) {
    while (const auto line = collector.Next()) {
      const std::string_view ack = TrimAnswerSpace(*line);
      if (AnswerLine(*line)) {
        if (lateAnswers_ > 0) --lateAnswers_;  // a late answer to an earlier read
        continue;
      }
      ++acknowledged;
      refused = refused || ack.find('?') != std::string_view::npos;
    }
    if (acknowledged >= lines) break;
    const WaitEnd end = ctx_.ReceiveWait();
    if (end == WaitEnd::Interrupted) return !store;
    silent = end == WaitEnd::TimedOut ? silent + 1 : 0;
    taken += ctx_.CollectWaiting(collector);
  }
  // A store counts as done only once the radio has taken all of it.
  return !store || (acknowledged >= lines && !refused);
}

bool Aor8000Driver::AnswerLine(std::string_view line) {
  // A setting's acknowledgement is a bare line end; every read's answer has fields.
  return TrimAnswerSpace(line).size() > 2;
}

void Aor8000Driver::ReadEmpty() {
  App& app = ctx_.app;
  app.Cur.Freq = 0;
  app.Cur.Mode = 0;
  app.Cur.Att = kFalse;
}

bool Aor8000Driver::DecodeLine(Op op, std::string_view line, bool& otherChannel, bool& open) {
  // A line that begins the answer asked for opens it; a line of another answer (a late one to
  // an earlier command) is passed over without touching the tuning state. An open answer that
  // has not met its completing field goes on in the next line.
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view field = TrimAnswerSpace(line.substr(at, end - at));
    at = end + 1;
    if (field.size() <= 2) continue;
    const std::string_view name = field.substr(0, 2);
    if (!open) {
      if (op == Op::ReadChannel && name == "MX" && !SameChannel(field)) {
        otherChannel = true;
        return false;
      }
      open = (op == Op::ReadChannel && (name == "MX" || name == "--")) ||
             (op == Op::ReadVfo && (name == "VA" || name == "VB")) || (op == Op::ReadSignal && name == "LM");
      if (!open) return false;
    }
    if (DecodeField(op, field)) return true;
    if (name == "TM") break;  // the channel's text runs to the end of the line
  }
  return false;
}

bool Aor8000Driver::SameChannel(std::string_view field) const {
  return field.size() >= 5 && field[2] == BankLetter() &&
         Chars(field, 4, 5).find_first_not_of("0123456789") == std::string_view::npos &&
         LeadingDigits(Chars(field, 4, 5)) == ChannelInBank();
}

bool Aor8000Driver::DecodeField(Op op, std::string_view field) {
  App& app = ctx_.app;
  const std::string_view name = field.substr(0, 2);
  auto empty = [&app] {
    app.Cur.Freq = 0;
    app.Cur.Mode = 0;
    app.Cur.Att = kFalse;
    return true;
  };
  if (name == "--") return op == Op::ReadChannel && empty();
  if (name == "MX") return false;  // the channel, checked before the line is decoded
  if (name == "MD") {
    const char c = field[2];
    app.Cur.Mode = c >= '0' && c <= '9' ? Aor8000ModeFromCode[static_cast<std::size_t>(c - '0')] : 0;
    return false;
  }
  if (name == "AT") {
    app.Cur.Att = ToFlag(field[2] == '1');
    return true;
  }
  if (name == "RF" || name == "VA" || name == "VB") {
    app.Cur.Freq = static_cast<std::int32_t>(std::min(Frequency::FromHertz(LeadingDigits(field.substr(2))).Steps(), kFreqMax + 1));
    return false;
  }
  if (name == "LM") {
    const int high = HexDigit(field[2]);
    const int low = field.size() > 3 ? HexDigit(field[3]) : -1;
    int v = 0;
    if (high >= 0) v = low >= 0 ? high * 16 + low : high;
    // The meter's seven bits reach S9 at 7F, 12.75 a 6 dB S unit; the top bit is the squelch,
    // closed. An open squelch reads at least S1.
    app.SignalLevel = static_cast<std::uint8_t>(v < 128 ? std::max(1, (v * 4 + 25) / 51 - 1) : 0);
    return true;
  }
  return name == "TM";
}

}  // namespace sv
