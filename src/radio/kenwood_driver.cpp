#include "radio/kenwood_driver.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "core/frequency.h"
#include "platform/number_format.h"
#include "radio/reply_collector.h"
#include "radio/text_transaction.h"
#include "radio/text_fields.h"

namespace sv {

namespace {

// The radio takes and reports frequencies as eleven digits of hertz.
std::string FreqDigits(std::int32_t freq) { return Frequency(freq).HertzDigits(11); }

const char* ModeCode(int mode) { return KenwoodModeCodes[static_cast<std::size_t>(mode >= 0 && mode < 10 ? mode : 0)]; }

std::uint8_t ModeFromCode(char c) {
  return c >= '0' && c <= '9' ? KenwoodModeFromCode[static_cast<std::size_t>(c - '0')] : 0;
}

}  // namespace

std::string KenwoodDriver::ChannelDigits() const {
  return fmt::format("{:03d}", std::clamp<int>(ctx_.app.Cur.Channel, 0, kChannelCount - 1));
}

KenwoodDriver::SetResult KenwoodDriver::Verified(const std::string& text) {
  ctx_.Flush();
  if (!ctx_.port.Output(text) || !ctx_.port.Output(kKenwoodVerify)) return SetResult::PortFailed;
  ReplyCollector collector(ctx_.line.RxBuffer, ';');
  SetResult heard = SetResult::Accepted;  // what came in front of the verifying answer
  std::size_t taken = 0;
  for (;;) {
    while (const auto part = collector.Next()) {
      if (part->starts_with("ID")) return heard;
      if (part->find('?') != std::string::npos)
        heard = SetResult::Rejected;
      else if (part->find_first_of("EO") != std::string::npos && heard != SetResult::Rejected)
        heard = SetResult::Overrun;
      else if (heard == SetResult::Accepted)
        heard = SetResult::Unexpected;
    }
    if (taken > kCommandByteBudget) return heard;
    const WaitEnd end = ctx_.ReceiveWait();
    if (end == WaitEnd::Interrupted) return SetResult::Interrupted;
    // A radio that does not know the verifying query: silence after a setting is acceptance.
    if (end == WaitEnd::TimedOut) return heard;
    taken += ctx_.CollectWaiting(collector);
  }
}

void KenwoodDriver::SendAndDrop(const std::string& text) { Verified(text); }

void KenwoodDriver::KenwoodSetAttenuator() { SendAndDrop(ctx_.app.Cur.Att != kFalse ? "RA1;" : "RA0;"); }

void KenwoodDriver::KenwoodSelectVfo() { SendAndDrop(ctx_.app.VfoSelect != kFalse ? "FN1;FR1;" : "FN0;FR0;"); }

bool KenwoodDriver::SelectVfo() {
  KenwoodSelectVfo();
  return true;
}

bool KenwoodDriver::Tune() {
  KenwoodSelectVfo();
  KenwoodSetAttenuator();
  return KenwoodTune();
}

bool KenwoodDriver::KenwoodTune() {
  const App& app = ctx_.app;
  return KenwoodSend(std::string(app.VfoSelect != kFalse ? "FB" : "FA") + FreqDigits(app.Cur.Freq) + ";MD" +
                     ModeCode(app.Cur.Mode) + ";");
}

bool KenwoodDriver::KenwoodStoreChannel() {
  const App& app = ctx_.app;
  return KenwoodSend("MW0" + ChannelDigits() + FreqDigits(app.Cur.Freq) + ModeCode(app.Cur.Mode) + "00010;");
}

bool KenwoodDriver::KenwoodRecallChannel() {
  SendAndDrop("FN2;;FR2;");
  return KenwoodSend("MC" + ChannelDigits() + ";");
}

bool KenwoodDriver::KenwoodSend(const std::string& text) {
  for (int tries = 0; tries < kKenwoodTries; ++tries) {
    switch (Verified(text)) {
      case SetResult::PortFailed: return false;
      case SetResult::Accepted:
      case SetResult::Interrupted: return true;
      case SetResult::Rejected:
        ctx_.app.LogMessage("Kenwood rejected cmd:" + text);
        return true;
      case SetResult::Overrun:
        // The radio lost part of the command: it goes out again.
        ctx_.app.LogMessage("Kenwood data Overrun...");
        break;
      case SetResult::Unexpected: break;  // an answer a setting does not draw: sent again
    }
  }
  return true;
}

bool KenwoodDriver::KenwoodQuery(Query query) {
  std::string command;
  switch (query) {
    case Query::State: command = "IF;"; break;
    case Query::Channel: command = "MR0" + ChannelDigits() + ";"; break;
    case Query::Signal: command = "SM;"; break;
  }
  const Outcome outcome = TextTransaction(ctx_, {command, ';', kKenwoodTries}, [&](const std::string& part) {
    return DecodeAnswer(query, part) ? Verdict::Complete : Verdict::Skip;
  });
  NoteOutcome(ctx_, outcome, "Kenwood not responding..", "Kenwood responding again..");
  return outcome == Outcome::Answered;
}

bool KenwoodDriver::DecodeAnswer(Query query, const std::string& part) {
  App& app = ctx_.app;
  const std::string_view text(part);
  // Each answer names its command; a late answer to another query is not this one's.
  if (query == Query::State && text.starts_with("IF")) {
    app.Cur.Freq = Frequency::FromHertz(LeadingDigits(Chars(text, 3, 13))).Steps();
    const std::string_view mode = Chars(text, 30, 30);
    app.Cur.Mode = ModeFromCode(mode.empty() ? ' ' : mode[0]);
    return true;
  }
  if (query == Query::Channel && text.starts_with("MR")) {
    // An answer that names another channel than the one asked for is not this channel's:
    // taking it would copy one channel's contents into another.
    const std::string_view channel = Chars(text, 4, 6);
    const bool numbered = channel.size() == 3 && std::all_of(channel.begin(), channel.end(), [](char c) {
      return c >= '0' && c <= '9';
    });
    if (numbered && LeadingDigits(channel) != app.Cur.Channel) return false;
    app.Cur.Freq = Frequency::FromHertz(LeadingDigits(Chars(text, 7, 17))).Steps();
    const std::string_view mode = Chars(text, 18, 18);
    app.Cur.Mode = ModeFromCode(mode.empty() ? ' ' : mode[0]);
    return true;
  }
  if (query == Query::Signal && text.starts_with("SM")) {
    // The reading is four digits, 0000..0030 with S9 at 0015; a radio that names its receiver puts
    // one more digit in front of them.
    std::string_view digits = text.substr(2);
    digits = digits.substr(0, std::min(digits.find_first_not_of("0123456789"), digits.size()));
    if (digits.size() == 5) digits.remove_prefix(1);
    const std::int64_t level = LeadingDigits(digits);
    std::int64_t half = level / 2;
    if (level % 2 != 0 && half % 2 != 0) ++half;  // one half goes to the even neighbour
    app.SignalLevel = static_cast<std::uint8_t>(std::min<std::int64_t>(half, 11));
    return true;
  }
  if (text.starts_with("O")) app.LogMessage(" overrun on Kenwood " + part + ";");
  return false;  // "?" and anything else
}

}  // namespace sv
