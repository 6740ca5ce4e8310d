#include "radio/civ_driver.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/number_format.h"
#include "radio/text_transaction.h"

namespace sv {

std::string CivDriver::BuildFrame(CivCmd cmd, const Args& args) const {
  std::string frame(CivPreamble);
  frame += static_cast<char>(RadioAddress());
  frame += static_cast<char>(kCivControllerAddress);
  frame += static_cast<char>(cmd);
  switch (cmd) {
    case CivCmd::SetFreq: frame += CivFreqData(args.freq); break;
    case CivCmd::SetMode: frame += IcomModeCode(args.mode); break;
    case CivCmd::SetVfo: frame += static_cast<char>(args.vfoB != kFalse ? 0x01 : 0x00); break;
    case CivCmd::SetMem: frame += CivChannelData(args.channel); break;
    case CivCmd::RdSqsm: frame += static_cast<char>(kCivSubSquelch); break;
    case CivCmd::CtlMisc: frame += static_cast<char>(kCivSubOptoRemote); break;
    default: break;
  }
  frame += CivEnd;
  return frame;
}

bool CivDriver::CivCommand(CivCmd cmd, const Args& args) {
  CommPort& port = ctx_.port;
  lastResult_ = CivResult::Nothing;
  decoded_ = Decoded{};
  const std::string frame = BuildFrame(cmd, args);
  if (!port.PortOpen()) {
    ctx_.Flush();
    return false;
  }
  SettleLateAnswers();

  Outcome outcome = Outcome::Silent;
  int sends = 0;
  bool ownAnswer = false;
  passedOver_ = 0;
  ambiguous_ = false;
  for (int tries = 0; tries < kCivTries && outcome == Outcome::Silent; ++tries) {
    // A send that fails means the device is gone: retrying cannot help, and the outage is
    // reported below like a radio that stays silent.
    if (!port.Output(frame)) break;
    ++sends;
    bool interrupted = false;
    lastResult_ = CivReceive(cmd, interrupted);
    ownAnswer = ownAnswer || lastResult_ != CivResult::Nothing || signalReported_;
    if (interrupted) {
      outcome = Outcome::Interrupted;
      break;
    }
    if (!AwaitsReply(cmd)) {
      // Not confirmed, but the radio answers it all the same: its answer has been taken here,
      // so that it cannot be taken for the next command's.
      outcome = Outcome::Answered;
      break;
    }
    switch (lastResult_) {
      case CivResult::Rejected:
        LogRejection(cmd, args);
        outcome = Outcome::Answered;
        break;
      case CivResult::Accepted:
      case CivResult::Frequency:
      case CivResult::Mode: outcome = Outcome::Answered; break;
      case CivResult::BadMode:
        ctx_.Log("Data error from radio. Check delay speed!");
        if (cmd == CivCmd::RdFreq) decoded_.freq = 0;
        // The radio is talking: let the rest of what it says pass before asking again.
        if (tries + 1 < kCivTries && ctx_.ReceiveWait() == WaitEnd::Interrupted) outcome = Outcome::Interrupted;
        break;
      case CivResult::Nothing:
        // The squelch query is answered by its report, which carries no acceptance of its own.
        if (cmd == CivCmd::RdSqsm && signalReported_) outcome = Outcome::Answered;
        break;  // a whole time-out of silence: ask again
    }
  }
  // What is still owed once this command is over. Its own answer settles every earlier send (the
  // radio answers in order), leaving only its own later sends; an answer that may have been an
  // earlier send's, or none, leaves its sends owed as well. A command sent without waiting for a reply
  // is owed nothing: a radio need not answer it.
  const int owedOwn = AwaitsReply(cmd) ? sends : 0;
  heardLast_ = ownAnswer || passedOver_ > 0;
  if (ownAnswer && !ambiguous_)
    lateAnswers_ = std::max(0, owedOwn - 1);
  else
    lateAnswers_ = std::min(kCivLateAnswersMost, lateAnswers_ + owedOwn);
  NoteOutcome(ctx_, outcome, fmt::format("ICOM not responding! Cmd={}", CivCode(cmd)), "ICOM responding again..");
  return outcome == Outcome::Answered;
}

bool CivDriver::IsAnswer(std::uint8_t frameCmd) {
  const auto cmd = static_cast<CivCmd>(frameCmd);
  return cmd != CivCmd::SndFreq && cmd != CivCmd::SndMode;
}

void CivDriver::SettleLateAnswers() {
  std::string& rx = ctx_.line.RxBuffer;
  const std::uint8_t radio = RadioAddress();
  std::size_t taken = 0;
  for (int silences = 0;;) {
    taken += ctx_.TakeWaiting(rx);
    for (;;) {
      const CivSplitResult split = SplitCivFrame(rx);
      if (split.kind == CivSplit::Oversize) continue;
      if (split.kind != CivSplit::Frame) break;
      const bool answer = split.length > 5 && static_cast<std::uint8_t>(rx[2]) == kCivControllerAddress &&
                          static_cast<std::uint8_t>(rx[3]) == radio && IsAnswer(static_cast<std::uint8_t>(rx[4]));
      rx.erase(0, split.length);
      if (answer && lateAnswers_ > 0) --lateAnswers_;
    }
    if (lateAnswers_ == 0 || !heardLast_ || taken >= kCivReceiveByteLimit) break;
    const WaitEnd end = ctx_.ReceiveWait();
    if (end == WaitEnd::Data) {
      silences = 0;
      continue;
    }
    if (end != WaitEnd::TimedOut) break;
    if (++silences == kCivTries) {
      lateAnswers_ = 0;
      break;
    }
  }
  rx.clear();
}

void CivDriver::LogRejection(CivCmd cmd, const Args& args) {
  std::string text;
  switch (cmd) {
    case CivCmd::SetFreq: text = "Radio Rejected Freq " + FreqToMhzText(args.freq); break;
    case CivCmd::SetMode: text = std::string("Radio Rejected Modulation") + ModeName(args.mode); break;
    case CivCmd::SetVfo: text = args.vfoB != kFalse ? "Radio Rejected VFO B SET" : "Radio Rejected VFO A SET"; break;
    case CivCmd::SetMem: text = fmt::format("Radio Rejected Memory channel {}", args.channel); break;
    default: text = fmt::format(" Radio rejected command {}", CivCode(cmd)); break;
  }
  ctx_.Log(text);
}

CivResult CivDriver::CivReceive(CivCmd cmd, bool& interrupted) {
  std::string& rx = ctx_.line.RxBuffer;
  signalReported_ = false;
  std::size_t taken = 0;
  for (;;) {
    // Frames already in the buffer first (a reply that came in one read with the echo of the
    // command): waiting for more bytes first would only cost a time-out.
    for (;;) {
      const CivSplitResult split = SplitCivFrame(rx);
      if (split.kind == CivSplit::Oversize) continue;  // dropped; what follows may be whole
      if (split.kind != CivSplit::Frame) break;
      if (const std::optional<CivResult> result = TakeFrameFor(cmd, split.length)) return *result;
    }
    // A radio that streams what is no answer cannot hold the loop.
    if (taken >= kCivReceiveByteLimit) return CivResult::Nothing;
    const WaitEnd end = ctx_.ReceiveWait();
    if (end == WaitEnd::Interrupted) interrupted = true;
    if (end != WaitEnd::Data) return CivResult::Nothing;
    taken += ctx_.TakeWaiting(rx);
  }
}

// Copies the frame at the front of the buffer and removes it; decodes it when the radio sent it
// to the program as an answer to `cmd`. Other frames are passed over: the echo of the program's
// own command on the bus, traffic between other stations, the radio's announcements, and a late
// answer to an earlier command (an acceptance is never decoded as a reading, nor a reading
// taken for another command's).
std::optional<CivResult> CivDriver::TakeFrameFor(CivCmd cmd, std::size_t length) {
  std::string& rx = ctx_.line.RxBuffer;
  frame_.fill(0);
  std::copy_n(rx.begin(), length, frame_.begin() + 1);
  // A frame with bad mode data goes too: left in the buffer it would be decoded again by every
  // retry and hide the radio's fresh answer.
  rx.erase(0, length);
  if (frame_[3] != kCivControllerAddress || frame_[4] != RadioAddress()) return std::nullopt;
  const bool owed = lateAnswers_ > 0 && IsAnswer(frame_[5]);
  if (owed) --lateAnswers_;
  if (!Answers(cmd, static_cast<CivCmd>(frame_[5]))) {
    if (owed) ++passedOver_;
    return std::nullopt;
  }
  // While answers are owed this one may be an earlier send's: it is taken (a radio back after an
  // outage is answering this command), but it confirms nothing.
  if (owed) ambiguous_ = true;
  return Decode(length);
}

bool CivDriver::Answers(CivCmd cmd, CivCmd frameCmd) {
  const bool read = cmd == CivCmd::RdFreq || cmd == CivCmd::RdMode || cmd == CivCmd::RdSqsm;
  switch (frameCmd) {
    case CivCmd::SndFreq:
    case CivCmd::SndMode: return false;  // the radio announcing a change (transceive)
    case CivCmd::CtlOk: return !read;
    case CivCmd::CtlNg: return true;
    case CivCmd::RdFreq:
    case CivCmd::RdMode:
    case CivCmd::RdSqsm: return frameCmd == cmd;
    default: return true;  // a command byte the program does not expect: a refusal
  }
}

CivResult CivDriver::Decode(std::size_t length) {
  switch (static_cast<CivCmd>(frame_[5])) {
    case CivCmd::RdFreq: {
      std::string data;
      for (std::size_t i = 6; i < length; ++i) data += static_cast<char>(frame_[i]);
      decoded_.freq = CivFreqFromData(data);
      return CivResult::Frequency;
    }
    case CivCmd::RdMode: return DecodeMode(length);
    case CivCmd::RdSqsm:
      if (frame_[6] == kCivSubSquelch) {
        decoded_.level = static_cast<std::uint8_t>(frame_[7] == 0x01 ? 9 : 0);
        signalReported_ = true;
      }
      return CivResult::Nothing;
    case CivCmd::CtlNg: return CivResult::Rejected;
    case CivCmd::CtlOk: return CivResult::Accepted;
    default: return CivResult::Rejected;
  }
}

CivResult CivDriver::DecodeMode(std::size_t length) {
  const int mode = CivModeFromData(frame_[6], frame_[7]);
  if (mode >= 0) {
    decoded_.mode = static_cast<std::uint8_t>(mode);
    return CivResult::Mode;
  }
  decoded_.mode = std::uint8_t{0};
  std::string bytes;
  for (std::size_t i = 1; i <= length; ++i) bytes += static_cast<char>(frame_[i]);
  ctx_.Log("bad data from Radio =>" + CivHexBytes(bytes));
  return CivResult::BadMode;
}

// --- the dispatch operations ---

bool CivDriver::SelectVfo(const TuneRequest& request) {
  return variant_ == Variant::Icom ? CivCommand(CivCmd::SetVfo, Args{.vfoB = request.vfoB}) : true;
}

bool CivDriver::Recall(int channel) { return CivCommand(CivCmd::SetMem, Args{.channel = channel}); }

bool CivDriver::Tune(const TuneRequest& request) {
  const Args args{.freq = request.to.Freq, .mode = request.to.Mode};
  const bool freq = CivCommand(CivCmd::SetFreq, args);
  const bool mode = CivCommand(CivCmd::SetMode, args);
  return freq && mode;
}

bool CivDriver::Store(int channel, const MemoryChannel& contents) {
  if (variant_ != Variant::Icom) return true;
  const Args args{.freq = contents.Freq, .mode = contents.Mode, .channel = channel};
  // The radio writes into (or clears) whatever channel it has selected: select the channel
  // first, or every store of Set All would land in one channel.
  // The store is done only once each of its commands drew an answer of its own.
  bool answered = Confirmed(CivCmd::SetMem, args);
  if (contents.Freq > 0 && contents.Mode != 0) {
    answered = Confirmed(CivCmd::SetFreq, args) && answered;
    answered = Confirmed(CivCmd::SetMode, args) && answered;
    return Confirmed(CivCmd::WrMem, args) && answered;
  }
  // The clear goes out once, unconfirmed: done only if the radio accepted it all the same.
  return Confirmed(CivCmd::ClrMem, args) && lastResult_ == CivResult::Accepted && answered;
}

bool CivDriver::Confirmed(CivCmd cmd, const Args& args) { return CivCommand(cmd, args) && !ambiguous_; }

Reading CivDriver::ReadFrequencyAndMode(std::int32_t heldFreq) {
  Reading reading;
  const bool freqRead = CivCommand(CivCmd::RdFreq) && lastResult_ == CivResult::Frequency;
  reading.freq = decoded_.freq;
  if (reading.freq.value_or(heldFreq) == 0) {
    reading.mode = std::uint8_t{0};
    reading.answered = freqRead;
    return reading;
  }
  const bool modeRead = CivCommand(CivCmd::RdMode) && lastResult_ == CivResult::Mode;
  reading.mode = decoded_.mode;
  reading.answered = freqRead && modeRead;
  return reading;
}

Reading CivDriver::ReadState(const TuneRequest& held) { return ReadFrequencyAndMode(held.to.Freq); }

Reading CivDriver::ReadChannel(int channel, const TuneRequest& held) {
  if (variant_ != Variant::Icom) return Reading{};
  CivCommand(CivCmd::SetMem, Args{.channel = channel});
  CivCommand(CivCmd::Mem2Vfo);
  Reading reading = ReadFrequencyAndMode(held.to.Freq);
  reading.att = kFalse;
  return reading;
}

std::optional<std::uint8_t> CivDriver::ReadSignal() {
  return CivCommand(CivCmd::RdSqsm) && signalReported_ ? decoded_.level : std::nullopt;
}

void CivDriver::Start() {
  // A port opened afresh owes nothing: what was sent before went to another session.
  lateAnswers_ = 0;
  heardLast_ = true;
  if (variant_ == Variant::Opto) CivCommand(CivCmd::CtlMisc);
}

}  // namespace sv
