#include "radio/aor3000_driver.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "core/frequency.h"
#include "radio/text_transaction.h"
#include "radio/text_fields.h"

namespace sv {

std::string Aor3000Mhz(std::int32_t freq) {
  return " " + Frequency(std::clamp<std::int32_t>(freq, 0, kFreqMax)).ShortMhzText();
}

int Aor3000Driver::ChannelInBank(int channel) { return std::clamp<int>(channel, 0, kChannelCount - 1) % 100; }

std::string Aor3000Driver::BuildText(Op op, const Tuning& what) {
  const int channel = what.Channel;
  std::string text;
  switch (op) {
    case Op::Tune:
      text = std::string(what.Att != kFalse ? "R " : "T ") + Aor3000Mhz(what.Freq) + " " +
             Aor3000ModeLetters[static_cast<std::size_t>(what.Mode < 10 ? what.Mode : 0)];
      break;
    case Op::SelectBank: {
      const int bank = std::clamp<int>(channel, 0, kChannelCount - 1) / 100 + 1;
      ctx_.line.Aor3000Bank = static_cast<std::int16_t>(bank);
      text = fmt::format("{}X", bank);
      break;
    }
    case Op::StoreChannel: text = fmt::format("{:02d}M", ChannelInBank(channel)); break;
    case Op::RecallChannel:
    case Op::ReadChannel: text = fmt::format("{:02d}Z", ChannelInBank(channel)); break;
    case Op::ReadState: text = "D"; break;
    case Op::ReadSignal: text = "Y"; break;
    // The radio has no command that empties a channel; after the recall of code 3, storing
    // with the channel's number and "E" (erase) is what this program sends for it.
    case Op::ClearChannel: text = fmt::format("{:02d}E", ChannelInBank(channel)); break;
  }
  return text + "\r";
}

bool Aor3000Driver::Aor3000Command(Op op, const Tuning& what) {
  decoded_ = Reading{};
  level_.reset();
  bool otherChannel = false;
  const int channel = what.Channel;
  Outcome outcome =
      TextTransaction(ctx_, {BuildText(op, what), '>', kAor3000Sends, {}}, [&](const std::string& answer) {
        return Decode(op, channel, answer, otherChannel) ? Verdict::Complete : Verdict::Skip;
      });
  // Answers came, but only ever for another channel than the one asked for: the radio shows
  // something else for an empty channel, which reads as empty.
  if (outcome == Outcome::Silent && otherChannel) {
    DecodeState(op, channel, kAor3000EmptyChannel, otherChannel);
    outcome = Outcome::Answered;
  }
  NoteOutcome(ctx_, outcome, "AOR3000 not responding..", "AOR3000 responding again..");
  return outcome == Outcome::Answered;
}

bool Aor3000Driver::Decode(Op op, int channel, const std::string& answer, bool& otherChannel) {
  switch (op) {
    case Op::ReadChannel:
    case Op::ReadState: return DecodeState(op, channel, answer, otherChannel);
    case Op::ReadSignal: return DecodeSignal(answer);
    default: return true;  // the prompt alone completes a setting
  }
}

bool Aor3000Driver::DecodeState(Op op, int channel, const std::string& answer, bool& otherChannel) {
  // A channel answer names its channel after "#"; one that names another channel is a late
  // answer to an earlier read, and taking it would copy that channel into this one. The state
  // read asks for no channel, so its "#" (the radio showing a memory) is taken as it stands.
  if (op == Op::ReadChannel && answer.starts_with("#") &&
      LeadingDigits(Chars(answer, 2, 3)) != ChannelInBank(channel)) {
    otherChannel = true;
    return false;
  }
  // An answer that cannot be decoded is not this read's, and adds nothing to the reading.
  const std::size_t y = answer.find('Y');
  if (y == std::string::npos) return false;
  const std::string_view rest = TrimAnswerBlanks(std::string_view(answer).substr(y + 1));
  const std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) return false;
  decoded_.att = ToFlag(answer.find('W') != std::string::npos);
  decoded_.freq =
      static_cast<std::int32_t>(std::min<std::int64_t>(LeadingDigits(rest.substr(0, blank)), kFreqMax + 1LL));
  const std::size_t letter = rest.find_first_not_of(' ', blank);
  // Trimmed at its end, the rest always has a character after its first blank.
  const int index = std::abs(static_cast<unsigned char>(rest[letter]) - 79);
  if (index > 9) {
    decoded_.mode = std::uint8_t{0};
    ctx_.Log("Rcvd Modulation out of radio range");
  } else {
    decoded_.mode = static_cast<std::uint8_t>(index);
  }
  return true;
}

bool Aor3000Driver::DecodeSignal(const std::string& answer) {
  if (answer.starts_with("%")) {
    level_ = 0;
    return true;
  }
  if (answer.empty()) return false;
  const int level = std::abs(static_cast<unsigned char>(answer[0]) - 64);
  if (level > 12) return false;
  level_ = static_cast<std::uint8_t>(level);
  return true;
}

Reading Aor3000Driver::Read(bool answered) const {
  Reading reading = decoded_;
  reading.answered = answered;
  return reading;
}

Reading Aor3000Driver::ReadState(const TuneRequest& held) {
  return Read(Aor3000Command(Op::ReadState, OfChannel(held.to.Channel)));
}

std::optional<std::uint8_t> Aor3000Driver::ReadSignal() {
  return Aor3000Command(Op::ReadSignal, Tuning{}) ? level_ : std::nullopt;
}

bool Aor3000Driver::BankCheck(int channel) {
  const int bank = std::clamp<int>(channel, 0, kChannelCount - 1) / 100 + 1;
  if (bank == ctx_.line.Aor3000Bank) return true;
  if (Aor3000Command(Op::SelectBank, OfChannel(channel))) return true;
  // Unconfirmed, the bank may not be the one selected: the next memory operation selects again.
  ctx_.line.Aor3000Bank = -1;
  return false;
}

// A memory operation in a bank that could not be selected would reach the same channel of
// another bank: it is left out.
bool Aor3000Driver::Recall(int channel) {
  return BankCheck(channel) && Aor3000Command(Op::RecallChannel, OfChannel(channel));
}

Reading Aor3000Driver::ReadChannel(int channel, const TuneRequest&) {
  if (!BankCheck(channel)) return Reading{};
  return Read(Aor3000Command(Op::ReadChannel, OfChannel(channel)));
}

bool Aor3000Driver::Store(int channel, const MemoryChannel& contents) {
  if (!BankCheck(channel)) return false;
  const Tuning what{contents.Freq, contents.Mode, contents.Att, static_cast<std::int16_t>(channel)};
  if (contents.Freq < 6) {
    const bool recalled = Aor3000Command(Op::RecallChannel, what);
    return Aor3000Command(Op::ClearChannel, what) && recalled;
  }
  // The store keeps what the radio shows: tune it to this channel's values first, or a run of
  // stores (Set All) would give every channel one frequency. Without a mode the frequency alone
  // is tuned. A tune the radio did not confirm leaves on show whatever was there before (after
  // a read, the channel read): storing that would overwrite this channel with another's, so
  // nothing is stored.
  if (!Aor3000Command(Op::Tune, what)) return false;
  return Aor3000Command(Op::StoreChannel, what);
}

}  // namespace sv
