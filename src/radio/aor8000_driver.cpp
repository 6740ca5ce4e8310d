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

int Aor8000Driver::ChannelInBank(int channel) { return std::clamp<int>(channel, 0, kChannelCount - 1) % 50; }

char Aor8000Driver::BankLetter(int channel) {
  return Aor8000BankLetters[static_cast<std::size_t>(std::clamp<int>(channel, 0, kChannelCount - 1) / 50)];
}

std::string Aor8000Driver::MemoryWriteText(int channel, const MemoryChannel& contents) {
  std::string text = fmt::format("MX{}{:02d} MP", BankLetter(channel), ChannelInBank(channel));
  if (contents.Freq < 51) return text + "0 RF0000100000 ST000050 MD0 AT0 \r\n    MQ";
  std::string service = contents.Service.substr(0, 7);
  service.resize(7, ' ');
  return text + (contents.Valid != kFalse ? "1 " : "0 ") + "RF" + HertzDigits(contents.Freq) + " ST000050 MD" +
         ModeCode(contents.Mode) + " AT" + (contents.Att != kFalse ? "1" : "0") + " TM" + service;
}

std::string Aor8000Driver::BuildText(Op op, const Job& job) {
  const Tuning& to = job.tune.to;
  std::string text;
  switch (op) {
    case Op::Tune:
      text = fmt::format("{}{} ST{:06d} AU0 MD{} AT{}", job.tune.vfoB != kFalse ? "VB" : "VA", HertzDigits(to.Freq),
                         Aor8000StepHz(job.tune.step), ModeCode(to.Mode), to.Att != kFalse ? "1" : "0");
      break;
    case Op::StoreChannel: text = MemoryWriteText(job.channel, job.contents); break;
    case Op::RecallChannel:
    case Op::ReadChannel: text = fmt::format("MR{}{:02d}", BankLetter(job.channel), ChannelInBank(job.channel)); break;
    case Op::ReadVfo: text = job.tune.vfoB != kFalse ? "VB " : "VA"; break;
    case Op::ReadSignal: text = "LM"; break;
  }
  return text + " \r\n";
}

std::optional<std::uint8_t> Aor8000Driver::ReadSignal() {
  return Aor8000Command(Op::ReadSignal, Job{}).answered ? level_ : std::nullopt;
}

Reading Aor8000Driver::Aor8000Command(Op op, const Job& job) {
  const std::string text = BuildText(op, job);
  if (op == Op::Tune || op == Op::StoreChannel || op == Op::RecallChannel)
    return Reading{Aor8000Setting(text, op == Op::StoreChannel), {}, {}, {}};
  const int channel = job.channel;
  decoded_ = Reading{};
  level_.reset();
  bool otherChannel = false;
  bool open = false;
  // An answer is read to its line end and decoded whole, so the end of one answer (the
  // channel's text after TM) can never land in the next command's.
  // Late answers already in are counted off before the transaction drops them.
  std::string waiting;
  ctx_.TakeWaiting(waiting);
  waiting.insert(0, ctx_.line.RxBuffer);
  ctx_.line.RxBuffer.clear();
  for (std::size_t end = waiting.find('\n'), at = 0; end != std::string::npos;
       at = end + 1, end = waiting.find('\n', at)) {
    const bool answer = AnswerLine(std::string_view(waiting).substr(at, end - at));
    if (answer && lateAnswers_ > 0) --lateAnswers_;
    if (!answer && owedAcks_ > 0) --owedAcks_;
  }
  int sends = 0;
  Outcome outcome = TextTransaction(
      ctx_, {text, '\n', kAor8000Sends, {}},
      [&](const std::string& line) {
        if (!AnswerLine(line)) {
          if (owedAcks_ > 0) --owedAcks_;  // the late acknowledgement of a setting
          return Verdict::Skip;
        }
        if (!open && lateAnswers_ > 0) {
          // An answer in front of this one's is owed to an earlier send; an empty channel's
          // names no channel, so it is never taken for this one's while any is owed.
          bool owedElsewhere = false;  // another channel's, owed: not a sign that this one is empty
          if (!TrimAnswerSpace(line).starts_with("--") && DecodeLine(op, channel, line, owedElsewhere, open))
            return Verdict::Complete;
          --lateAnswers_;
          open = false;
          return Verdict::Skip;
        }
        return DecodeLine(op, channel, line, otherChannel, open) ? Verdict::Complete : Verdict::Skip;
      },
      &sends);
  lateAnswers_ = std::min(kAor8000Sends - 1, lateAnswers_ + sends - (outcome == Outcome::Answered ? 1 : 0));
  // Answers came, but only ever for another channel: the channel asked for reads as empty.
  if (outcome == Outcome::Silent && otherChannel) {
    decoded_ = Reading::Empty();
    outcome = Outcome::Answered;
  }
  NoteOutcome(ctx_, outcome, "AOR8000 not responding..", "AOR8000 responding again..");
  // Fields decoded from an answer that never completed are no reading: nothing of it is kept.
  if (outcome != Outcome::Answered) {
    level_.reset();
    return Reading{};
  }
  Reading reading = decoded_;
  reading.answered = true;
  return reading;
}

bool Aor8000Driver::Aor8000Setting(const std::string& text, bool store) {
  // Acknowledgements owed to the setting before that are in already are counted off before the
  // flush drops them.
  std::string waiting = ctx_.line.RxBuffer;
  ctx_.TakeWaiting(waiting);
  for (std::size_t end = waiting.find('\n'), at = 0; end != std::string::npos && owedAcks_ > 0;
       at = end + 1, end = waiting.find('\n', at))
    if (!AnswerLine(std::string_view(waiting).substr(at, end - at))) --owedAcks_;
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
      // An acknowledgement names nothing: while the setting before still owes some, the first
      // ones to come are its own, and a refusal among them is not this setting's either way.
      if (owedAcks_ > 0) {
        --owedAcks_;
        continue;
      }
      ++acknowledged;
      refused = refused || ack.find('?') != std::string_view::npos;
    }
    if (acknowledged >= lines) break;
    const WaitEnd end = ctx_.ReceiveWait();
    if (end == WaitEnd::Interrupted) {
      Owe(lines - acknowledged);
      return !store;
    }
    // The radio has gone quiet: what the setting before still owed is not coming.
    if (end == WaitEnd::TimedOut) owedAcks_ = 0;
    silent = end == WaitEnd::TimedOut ? silent + 1 : 0;
    taken += ctx_.CollectWaiting(collector);
  }
  // A store waits long enough that an acknowledgement it did not get is lost; a tune or a recall
  // waits one time-out, and a slow radio's acknowledgement is still on its way.
  if (!store) Owe(lines - acknowledged);
  // A store counts as done only once the radio has taken all of it.
  return !store || (acknowledged >= lines && !refused);
}

void Aor8000Driver::Owe(std::ptrdiff_t missing) {
  if (missing > 0) owedAcks_ = std::min<int>(kAor8000OwedAcksMost, owedAcks_ + static_cast<int>(missing));
}

bool Aor8000Driver::AnswerLine(std::string_view line) {
  // A setting's acknowledgement is a bare line end; every read's answer has fields.
  return TrimAnswerSpace(line).size() > 2;
}

bool Aor8000Driver::DecodeLine(Op op, int channel, std::string_view line, bool& otherChannel, bool& open) {
  // A line that begins the answer asked for opens it; a line of another answer (a late one to
  // an earlier command) is passed over without adding to the reading. An open answer that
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
      if (op == Op::ReadChannel && name == "MX" && !SameChannel(field, channel)) {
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

bool Aor8000Driver::SameChannel(std::string_view field, int channel) {
  return field.size() >= 5 && field[2] == BankLetter(channel) &&
         Chars(field, 4, 5).find_first_not_of("0123456789") == std::string_view::npos &&
         LeadingDigits(Chars(field, 4, 5)) == ChannelInBank(channel);
}

bool Aor8000Driver::DecodeField(Op op, std::string_view field) {
  const std::string_view name = field.substr(0, 2);
  auto empty = [this] {
    decoded_ = Reading::Empty();
    decoded_.answered = false;
    return true;
  };
  if (name == "--") return op == Op::ReadChannel && empty();
  if (name == "MX") return false;  // the channel, checked before the line is decoded
  if (name == "MD") {
    const char c = field[2];
    decoded_.mode = c >= '0' && c <= '9' ? Aor8000ModeFromCode[static_cast<std::size_t>(c - '0')] : std::uint8_t{0};
    return false;
  }
  if (name == "AT") {
    decoded_.att = ToFlag(field[2] == '1');
    return true;
  }
  if (name == "RF" || name == "VA" || name == "VB") {
    decoded_.freq =
        static_cast<std::int32_t>(std::min(Frequency::FromHertz(LeadingDigits(field.substr(2))).Steps(), kFreqMax + 1));
    return false;
  }
  if (name == "LM") {
    const int high = HexDigit(field[2]);
    const int low = field.size() > 3 ? HexDigit(field[3]) : -1;
    int v = 0;
    if (high >= 0) v = low >= 0 ? high * 16 + low : high;
    // The meter's seven bits reach S9 at 7F, 12.75 a 6 dB S unit; the top bit is the squelch,
    // closed. An open squelch reads at least S1.
    level_ = static_cast<std::uint8_t>(v < 128 ? std::max(1, (v * 4 + 25) / 51 - 1) : 0);
    return true;
  }
  return name == "TM";
}

}  // namespace sv
