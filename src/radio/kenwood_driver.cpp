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

std::uint8_t KenwoodMeterLevel(std::int64_t reading) {
  // Nearest S unit on the TS-2000's calibration (the one Hamlib's backend uses): S0 at 0, S1 at 3,
  // two S units every three steps up to S9 at 15, then 20 dB every five steps. Halving the reading
  // put S9 at S8 (7.5 rounded to the even 8), and every S unit below it one or two low.
  constexpr std::int64_t kS1 = 3, kS9 = 15, kPerTwentyDb = 5;
  std::int64_t level = 0;
  if (reading <= 0) {
    level = 0;
  } else if (reading < kS1) {
    level = (reading * 2 + kS1) / (2 * kS1);
  } else if (reading <= kS9) {
    level = 1 + (2 * (reading - kS1) * 2 + 3) / 6;
  } else {
    level = 9 + (2 * (reading - kS9) + kPerTwentyDb) / (2 * kPerTwentyDb);
  }
  return static_cast<std::uint8_t>(std::min<std::int64_t>(level, 11));
}

std::string KenwoodDriver::ChannelDigits(int channel) {
  return fmt::format("{:03d}", std::clamp<int>(channel, 0, kChannelCount - 1));
}

std::string KenwoodDriver::TuneText(const TuneRequest& request) {
  return std::string(request.vfoB != kFalse ? "FB" : "FA") + FreqDigits(request.to.Freq) + ";MD" +
         ModeCode(request.to.Mode) + ";";
}

bool KenwoodDriver::IdAnswer(const std::string& part, bool& ambiguous) {
  if (!part.starts_with("ID")) return false;
  if (lateIds_ > 0) {
    // Perhaps an earlier query's: taken (a radio back after an outage is answering this one),
    // but it confirms nothing.
    --lateIds_;
    ambiguous = true;
  }
  return true;
}

void KenwoodDriver::SettleLateIds(bool wait) {
  std::string waiting = ctx_.line.RxBuffer;
  ctx_.line.RxBuffer.clear();
  std::size_t counted = 0;  // of `waiting`, the answers already looked at
  std::size_t taken = 0;
  for (int silences = 0;;) {
    taken += ctx_.TakeWaiting(waiting);
    for (std::size_t end = waiting.find(';', counted); end != std::string::npos; end = waiting.find(';', counted)) {
      if (lateIds_ > 0 && waiting.compare(counted, 2, "ID") == 0) --lateIds_;
      counted = end + 1;
    }
    if (!wait || lateIds_ == 0 || !heardLast_ || taken > kCommandByteBudget) break;
    const WaitEnd end = ctx_.ReceiveWait();
    if (end == WaitEnd::Data) {
      silences = 0;
      continue;
    }
    if (end != WaitEnd::TimedOut) break;
    if (++silences == kKenwoodTries) {
      lateIds_ = 0;
      break;
    }
  }
  // The unfinished answer at the end, if any, is left for the setting's own exchange to drop.
}

KenwoodDriver::Heard KenwoodDriver::Verified(const std::string& text) {
  Heard heard;
  SettleLateIds();
  bool heardAny = false;
  heard.outcome = TextTransaction(ctx_, {text, ';', 1, kKenwoodVerify}, [&](const std::string& part) {
    heardAny = true;
    if (IdAnswer(part, heard.ambiguous)) return Verdict::Complete;
    if (part.find('?') != std::string::npos)
      ++heard.refusals;
    else if (part.find_first_of("EO") != std::string::npos)
      heard.overrun = true;
    // Anything else is a late answer to an earlier query: a setting draws none of its own.
    return Verdict::Skip;
  });
  // Its own answer settles every earlier query (the radio answers in order); an answer that may
  // have been an earlier query's, or none, leaves the query just sent owed as well. A radio not
  // known to answer the query owes nothing.
  heardLast_ = heardAny;
  if (heard.outcome == Outcome::Answered && !heard.ambiguous)
    lateIds_ = 0;
  else if (heard.outcome != Outcome::PortFailed && verifying_ == Verifying::Answers)
    lateIds_ = std::min(kKenwoodLateIdsMost, lateIds_ + 1);
  return heard;
}

std::optional<bool> KenwoodDriver::SendSettings(const std::string& text) {
  confirmed_ = false;
  for (int tries = 0; tries < kKenwoodTries; ++tries) {
    if (verifying_ == Verifying::Refuses) {
      confirmed_ = true;  // as far as such a radio tells
      return SendUnverified(text);
    }
    Heard heard = Verified(text);
    // A radio known to answer the query that stays silent has not (yet) taken the setting.
    confirmed_ = (heard.outcome == Outcome::Answered && !heard.ambiguous) ||
                 (heard.outcome == Outcome::Silent && verifying_ != Verifying::Answers);
    switch (heard.outcome) {
      case Outcome::PortFailed: return std::nullopt;
      case Outcome::Interrupted: return false;
      case Outcome::Answered: verifying_ = Verifying::Answers; break;
      case Outcome::Silent:
        if (verifying_ == Verifying::Unknown) {
          // No verifying answer: the radio may not know the query, refuse it (a refusal heard may
          // be the query's own) or be slower than the time-out. Asked alone, twice so that a late
          // answer is still heard, the query tells, once for the port's session.
          bool refused = false;
          int sends = 0;
          const Outcome probe = TextTransaction(
              ctx_, {kKenwoodVerify, ';', 2, {}},
              [&](const std::string& part) {
                refused = part.find('?') != std::string::npos;
                return refused || part.starts_with("ID") ? Verdict::Complete : Verdict::Skip;
              },
              &sends);
          if (probe == Outcome::PortFailed) return std::nullopt;
          verifying_ = probe != Outcome::Answered ? Verifying::Ignores
                       : refused                  ? Verifying::Refuses
                                                  : Verifying::Answers;
          // The radio answers in order: the answer taken was the one to the query sent with the
          // setting, and those to the queries asked alone are still on their way.
          if (verifying_ == Verifying::Answers) {
            lateIds_ = sends;
            heardLast_ = true;
          }
          if (refused && heard.refusals > 0) --heard.refusals;
        }
        break;
    }
    if (!heard.overrun) return heard.refusals > 0;
    // The radio lost part of the command: it goes out again.
    ctx_.Log("Kenwood data Overrun...");
  }
  return false;
}

std::optional<bool> KenwoodDriver::SendUnverified(const std::string& text) {
  ctx_.DropWaiting();
  for (int tries = 0; tries < kKenwoodTries; ++tries) {
    if (!ctx_.port.Output(text)) return std::nullopt;
    if (ctx_.ReceiveWait() == WaitEnd::Interrupted) return false;
    // Silence after a setting is acceptance.
    if (ctx_.port.InBufferCount() <= 0) return false;
    const std::string answer = ctx_.port.Input();
    if (answer.find_first_of("EO") != std::string::npos) {
      ctx_.Log("Kenwood data Overrun...");
      if (ctx_.ReceiveWait() == WaitEnd::Interrupted) return false;
    }
    if (answer.find('?') != std::string::npos) return true;
  }
  return false;
}

bool KenwoodDriver::SendAndDrop(const std::string& text) {
  if (verifying_ != Verifying::Refuses) return SendSettings(text).has_value();
  ctx_.DropWaiting();
  if (!ctx_.port.Output(text)) return false;
  ctx_.ReceiveWait();
  ctx_.DropWaiting();
  return true;
}

bool KenwoodDriver::TuneTaken(const std::string& tuneText) {
  // FA, eleven digits of hertz, ";MD", the mode digit: what the state answer carries at 3..13 and 30.
  const std::string freq = tuneText.substr(2, 11);
  const char mode = tuneText.size() > 16 ? tuneText[16] : ';';
  bool taken = false;
  TextTransaction(ctx_, {"IF;", ';', kKenwoodTries, {}}, [&](const std::string& part) {
    if (!part.starts_with("IF")) return Verdict::Skip;
    taken = Chars(part, 3, 13) == freq && (mode == ';' || Chars(part, 30, 30) == std::string(1, mode));
    return Verdict::Complete;
  });
  return taken;
}

void KenwoodDriver::KenwoodSetAttenuator(Flag att) { SendAndDrop(att != kFalse ? "RA1;" : "RA0;"); }

void KenwoodDriver::KenwoodSelectVfo(Flag vfoB) { SendAndDrop(vfoB != kFalse ? "FN1;FR1;" : "FN0;FR0;"); }

bool KenwoodDriver::SelectVfo(const TuneRequest& request) {
  KenwoodSelectVfo(request.vfoB);
  return true;
}

bool KenwoodDriver::Tune(const TuneRequest& request) {
  if (verifying_ == Verifying::Refuses) {
    KenwoodSelectVfo(request.vfoB);
    KenwoodSetAttenuator(request.to.Att);
    return KenwoodTune(request);
  }
  // The three settings go out together and are verified once, after the last: one round trip a
  // tune. A refusal of the VFO or attenuator setting is of no interest, so a refusal among them
  // is the tune's only if the radio is not where it was sent.
  const std::string tune = TuneText(request);
  const std::string settings = std::string(request.vfoB != kFalse ? "FN1;FR1;" : "FN0;FR0;") +
                               (request.to.Att != kFalse ? "RA1;" : "RA0;") + tune;
  const std::optional<bool> refused = SendSettings(settings);
  if (!refused) return false;
  if (*refused && !TuneTaken(tune)) ctx_.Log("Kenwood rejected cmd:" + tune);
  return true;
}

bool KenwoodDriver::KenwoodTune(const TuneRequest& request) { return KenwoodSend(TuneText(request)); }

bool KenwoodDriver::KenwoodStoreChannel(int channel, const MemoryChannel& contents) {
  // Set All names a channel whose store the radio did not confirm.
  return KenwoodSend("MW0" + ChannelDigits(channel) + FreqDigits(contents.Freq) + ModeCode(contents.Mode) + "00010;") &&
         confirmed_;
}

bool KenwoodDriver::KenwoodRecallChannel(int channel) {
  if (!SendAndDrop("FN2;;FR2;")) return false;
  return KenwoodSend("MC" + ChannelDigits(channel) + ";");
}

bool KenwoodDriver::KenwoodSend(const std::string& text) {
  const std::optional<bool> refused = SendSettings(text);
  if (!refused) return false;
  if (*refused) ctx_.Log("Kenwood rejected cmd:" + text);
  return true;
}

Reading KenwoodDriver::KenwoodRead(Query query, int channel) {
  const bool answered = KenwoodQuery(query, channel);
  Reading reading = decoded_;
  reading.answered = answered;
  return reading;
}

bool KenwoodDriver::KenwoodQuery(Query query, int channel) {
  decoded_ = Reading{};
  level_.reset();
  std::string command;
  switch (query) {
    case Query::State: command = "IF;"; break;
    case Query::Channel: command = "MR0" + ChannelDigits(channel) + ";"; break;
    case Query::Signal: command = "SM;"; break;
  }
  SettleLateIds(false);
  const Outcome outcome = TextTransaction(ctx_, {command, ';', kKenwoodTries, {}}, [&](const std::string& part) {
    if (part.starts_with("ID")) {
      if (lateIds_ > 0) --lateIds_;
      return Verdict::Skip;
    }
    return DecodeAnswer(query, channel, part) ? Verdict::Complete : Verdict::Skip;
  });
  NoteOutcome(ctx_, outcome, "Kenwood not responding..", "Kenwood responding again..");
  return outcome == Outcome::Answered;
}

bool KenwoodDriver::DecodeAnswer(Query query, int channel, const std::string& part) {
  const std::string_view text(part);
  // Each answer names its command; a late answer to another query is not this one's.
  if (query == Query::State && text.starts_with("IF")) {
    decoded_.freq = Frequency::FromHertz(LeadingDigits(Chars(text, 3, 13))).Steps();
    const std::string_view mode = Chars(text, 30, 30);
    decoded_.mode = ModeFromCode(mode.empty() ? ' ' : mode[0]);
    return true;
  }
  if (query == Query::Channel && text.starts_with("MR")) {
    // An answer that names another channel than the one asked for is not this channel's:
    // taking it would copy one channel's contents into another.
    const std::string_view named = Chars(text, 4, 6);
    const bool numbered =
        named.size() == 3 && std::all_of(named.begin(), named.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (numbered && LeadingDigits(named) != channel) return false;
    decoded_.freq = Frequency::FromHertz(LeadingDigits(Chars(text, 7, 17))).Steps();
    const std::string_view mode = Chars(text, 18, 18);
    decoded_.mode = ModeFromCode(mode.empty() ? ' ' : mode[0]);
    return true;
  }
  if (query == Query::Signal && text.starts_with("SM")) {
    // The reading is four digits, 0000..0030 with S9 at 0015; a radio that names its receiver puts
    // one more digit in front of them.
    std::string_view digits = text.substr(2);
    digits = digits.substr(0, std::min(digits.find_first_not_of("0123456789"), digits.size()));
    if (digits.size() == 5) digits.remove_prefix(1);
    level_ = KenwoodMeterLevel(LeadingDigits(digits));
    return true;
  }
  if (text.starts_with("O")) ctx_.Log(" overrun on Kenwood " + part + ";");
  return false;  // "?" and anything else
}

}  // namespace sv
