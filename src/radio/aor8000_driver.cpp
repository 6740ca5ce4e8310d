#include "radio/aor8000_driver.h"

#include <algorithm>

#include <fmt/format.h>

#include "radio/reply_collector.h"
#include "radio/text_fields.h"

namespace sv {

namespace {

char ModeCode(int mode) { return Aor8000ModeCodes[static_cast<std::size_t>(mode >= 0 && mode < 10 ? mode : 0)]; }

std::string HertzDigits(std::int32_t freq) { return fmt::format("{:09d}0", std::clamp<std::int32_t>(freq, 0, kFreqMax)); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int Aor8000Driver::ChannelInBank() const { return std::clamp<int>(link_.app.CurChannel, 0, kChannelCount - 1) % 50; }

char Aor8000Driver::BankLetter() const {
  return Aor8000BankLetters[static_cast<std::size_t>(std::clamp<int>(link_.app.CurChannel, 0, kChannelCount - 1) / 50)];
}

std::string Aor8000Driver::MemoryWriteText() const {
  const App& app = link_.app;
  std::string text = fmt::format("MX{}{:02d} MP", BankLetter(), ChannelInBank());
  if (app.CurFreq < 51) return text + "0 RF0000100000 ST000050 MD0 AT0 \r\n    MQ";
  const MemoryChannel& ch = app.Channels[static_cast<std::size_t>(std::clamp<int>(app.CurChannel, 0, kChannelCount - 1))];
  std::string service = ch.Service.substr(0, 7);
  service.resize(7, ' ');
  return text + (ch.Valid != kFalse ? "1 " : "0 ") + "RF" + HertzDigits(app.CurFreq) + " ST000050 MD" +
         ModeCode(app.CurMode) + " AT" + (app.CurAtt != kFalse ? "1" : "0") + " TM" + service;
}

std::string Aor8000Driver::BuildText(Op op) const {
  const App& app = link_.app;
  std::string text;
  switch (op) {
    case Op::Tune:
      text = fmt::format("{}{} ST{:06d} AU0 MD{} AT{}", app.VfoSelect != kFalse ? "VB" : "VA", HertzDigits(app.CurFreq),
                         std::clamp<std::int32_t>(app.StepValue / 100, 0, 999999), ModeCode(app.CurMode),
                         app.CurAtt != kFalse ? "1" : "0");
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
  std::string& rx = link_.state.RxBuffer;
  ReplyCollector collector(rx, ' ');
  link_.DropWaiting();
  const bool setting = op == Op::Tune || op == Op::StoreChannel || op == Op::RecallChannel;
  int sends = 0;
  bool done = false;
  bool due = true;
  std::size_t taken = 0;
  while (!done && taken <= kCommandByteBudget) {
    if (due) {
      if (sends == kAor8000Sends) break;
      rx.clear();
      if (!link_.port.Output(text)) break;
      ++sends;
    }
    link_.ReceiveWait();
    if (op == Op::StoreChannel)
      for (int n = 0; n < kAor8000WriteWaits; ++n) link_.ReceiveWait();
    const std::size_t arrived = link_.CollectWaiting(collector);
    taken += arrived;
    due = arrived == 0;
    // Settings are neither checked nor retried, and leave the outage flag alone.
    if (setting) return sends > 0;
    bool cut = false;
    // Fields after the completing one are left alone: after an answer for another channel
    // they are that channel's, and would overwrite the emptied reading.
    while (!done) {
      const auto piece = collector.Next();
      if (!piece) break;
      cut = true;
      // Line ends are trimmed like blanks: the CR LF ending a line the radio was still sending
      // when the command completed arrives in front of the next answer's first field.
      const std::string_view field = TrimAnswerSpace(*piece);
      if (field.size() > 2 && DecodeField(op, field)) done = true;
    }
    if (cut) due = false;
    if (!done) link_.ReceiveWait();
  }
  link_.NoteAnswer(done, "AOR8000 not responding..", "AOR8000 responding again..");
  return done;
}

bool Aor8000Driver::DecodeField(Op op, std::string_view field) {
  App& app = link_.app;
  const std::string_view name = field.substr(0, 2);
  auto empty = [&app] {
    app.CurFreq = 0;
    app.CurMode = 0;
    app.CurAtt = kFalse;
    return true;
  };
  if (name == "--") return op == Op::ReadChannel && empty();
  if (name == "MX") {
    if (op != Op::ReadChannel) return false;
    const bool same = field[2] == BankLetter() && field.size() >= 5 &&
                      Chars(field, 4, 5).find_first_not_of("0123456789") == std::string_view::npos &&
                      LeadingDigits(Chars(field, 4, 5)) == ChannelInBank();
    return !same && empty();
  }
  if (name == "MD") {
    const char c = field[2];
    app.CurMode = c >= '0' && c <= '9' ? Aor8000ModeFromCode[static_cast<std::size_t>(c - '0')] : 0;
    return false;
  }
  if (name == "AT") {
    app.CurAtt = ToFlag(field[2] == '1');
    return true;
  }
  if (name == "RF" || name == "VA" || name == "VB") {
    app.CurFreq = static_cast<std::int32_t>(std::min<std::int64_t>(LeadingDigits(field.substr(2)) / 10, kFreqMax + 1LL));
    return false;
  }
  if (name == "LM") {
    const int high = HexDigit(field[2]);
    const int low = field.size() > 3 ? HexDigit(field[3]) : -1;
    int v = 0;
    if (high >= 0) v = low >= 0 ? high * 16 + low : high;
    app.SignalLevel = static_cast<std::uint8_t>(v < 128 ? std::min(v / 3 + 1, 13) : 0);
    return true;
  }
  return name == "TM";
}

}  // namespace sv
