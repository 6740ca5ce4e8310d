#include "radio/civ_driver.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/number_format.h"

namespace sv {

std::string CivDriver::BuildFrame(CivCmd cmd) const {
  const App& app = link_.app;
  std::string frame(CivPreamble);
  frame += static_cast<char>(RadioAddress());
  frame += static_cast<char>(kCivControllerAddress);
  frame += static_cast<char>(cmd);
  switch (cmd) {
    case CivCmd::SetFreq: frame += CivFreqData(app.CurFreq); break;
    case CivCmd::SetMode: frame += IcomModeCode(app.CurMode); break;
    case CivCmd::SetVfo: frame += static_cast<char>(app.VfoSelect != kFalse ? 0x01 : 0x00); break;
    case CivCmd::SetMem: frame += CivChannelData(app.CurChannel); break;
    case CivCmd::RdSqsm: frame += static_cast<char>(kCivSubSquelch); break;
    case CivCmd::CtlMisc: frame += static_cast<char>(kCivSubOptoRemote); break;
    default: break;
  }
  frame += CivEnd;
  return frame;
}

bool CivDriver::CivCommand(CivCmd cmd) {
  App& app = link_.app;
  CommPort& port = link_.port;
  link_.state.RxBuffer.clear();
  lastResult_ = CivResult::Nothing;
  link_.DropWaiting();
  const std::string frame = BuildFrame(cmd);
  if (!port.PortOpen()) return false;

  bool done = false;
  for (int tries = 0; tries < kCivTries && !done; ++tries) {
    // A send that fails means the device is gone: retrying cannot help, and the outage is
    // reported below like a radio that stays silent.
    if (!port.Output(frame)) break;
    if (!AwaitsReply(cmd)) {
      // Not confirmed, but the radio answers it all the same: its answer is taken here, or it
      // would be taken as the next command's (an acceptance ending a frequency read that has
      // read nothing).
      CivReceive();
      done = true;
      break;
    }
    lastResult_ = CivReceive();
    switch (lastResult_) {
      case CivResult::Rejected:
        LogRejection(cmd);
        done = true;
        break;
      case CivResult::Accepted: done = true; break;
      case CivResult::Frequency: done = cmd == CivCmd::RdFreq; break;
      case CivResult::Mode: done = cmd == CivCmd::RdMode; break;
      case CivResult::BadMode:
        app.LogMessage("Data error from radio. Check delay speed!");
        if (cmd == CivCmd::RdFreq) app.CurFreq = 0;
        break;
      case CivResult::Nothing: break;
    }
    // The squelch query is answered by its report, which carries no acceptance of its own.
    if (cmd == CivCmd::RdSqsm && signalReported_) done = true;
    if (!done && tries + 1 < kCivTries) link_.ReceiveWait();
  }
  link_.NoteAnswer(done, fmt::format("ICOM not responding! Cmd={}", CivCode(cmd)), "ICOM responding again..");
  return done;
}

void CivDriver::LogRejection(CivCmd cmd) {
  const App& app = link_.app;
  std::string text;
  switch (cmd) {
    case CivCmd::SetFreq: text = "Radio Rejected Freq " + FreqToMhzText(app.CurFreq); break;
    case CivCmd::SetMode: text = std::string("Radio Rejected Modulation") + ModeName(app.CurMode); break;
    case CivCmd::SetVfo: text = app.VfoSelect != kFalse ? "Radio Rejected VFO B SET" : "Radio Rejected VFO A SET"; break;
    case CivCmd::SetMem: text = fmt::format("Radio Rejected Memory channel {}", app.CurChannel); break;
    default: text = fmt::format(" Radio rejected command {}", CivCode(cmd)); break;
  }
  link_.app.LogMessage(text);
}

CivResult CivDriver::CivReceive() {
  std::string& rx = link_.state.RxBuffer;
  signalReported_ = false;
  std::size_t taken = 0;
  for (;;) {
    // A frame already waiting in the buffer (a reply that came in one read with the echo of the
    // command) is decoded at once: waiting for more bytes first would only cost a time-out.
    const std::size_t held = rx.find(CivPreamble);
    const bool wait = held == std::string::npos || rx.find(CivEnd, held) == std::string::npos;
    if (wait) link_.ReceiveWait();
    const std::size_t arrived = link_.TakeWaiting(rx);
    taken += arrived;
    // Another pass while bytes keep coming, or while the buffer held a whole frame: the frame
    // taken may be the echo or traffic between two other stations, with the answer behind it.
    const bool passAgain = (arrived > 0 || !wait) && taken < kCivReceiveByteLimit;

    const CivSplitResult split = SplitCivFrame(rx);
    switch (split.kind) {
      case CivSplit::Oversize: return CivResult::Nothing;  // the next try reaches what follows
      case CivSplit::None:
      case CivSplit::Partial:
        if (passAgain) continue;
        return CivResult::Nothing;
      case CivSplit::Frame: break;
    }
    CivResult result = CivResult::Nothing;
    if (TakeFrameForUs(split.length, result)) return result;
    if (!passAgain) return result;
  }
}

// Copies the frame at the front of the buffer and removes it; decodes it when it is addressed
// to the program by the radio. Other frames are the echo of the program's own command on the
// bus, or traffic between other stations.
bool CivDriver::TakeFrameForUs(std::size_t length, CivResult& result) {
  std::string& rx = link_.state.RxBuffer;
  frame_.fill(0);
  std::copy_n(rx.begin(), length, frame_.begin() + 1);
  // A frame with bad mode data goes too: left in the buffer it would be decoded again by every
  // retry and hide the radio's fresh answer.
  rx.erase(0, length);
  if (frame_[3] != kCivControllerAddress || frame_[4] != RadioAddress()) return false;
  result = Decode(length);
  return true;
}

CivResult CivDriver::Decode(std::size_t length) {
  App& app = link_.app;
  switch (static_cast<CivCmd>(frame_[5])) {
    case CivCmd::RdFreq: {
      std::string data;
      for (std::size_t i = 6; i < length; ++i) data += static_cast<char>(frame_[i]);
      app.CurFreq = CivFreqFromData(data);
      return CivResult::Frequency;
    }
    case CivCmd::RdMode: return DecodeMode(length);
    case CivCmd::RdSqsm:
      if (frame_[6] == kCivSubSquelch) {
        app.SignalLevel = frame_[7] == 0x01 ? 9 : 0;
        signalReported_ = true;
      }
      return CivResult::Nothing;
    case CivCmd::CtlNg: return CivResult::Rejected;
    case CivCmd::CtlOk: return CivResult::Accepted;
    default: return CivResult::Rejected;
  }
}

CivResult CivDriver::DecodeMode(std::size_t length) {
  App& app = link_.app;
  const int mode = CivModeFromData(frame_[6], frame_[7]);
  if (mode >= 0) {
    app.CurMode = static_cast<std::uint8_t>(mode);
    return CivResult::Mode;
  }
  app.CurMode = 0;
  std::string bytes;
  for (std::size_t i = 1; i <= length; ++i) bytes += static_cast<char>(frame_[i]);
  app.LogMessage("bad data from Radio =>" + CivHexBytes(bytes));
  return CivResult::BadMode;
}

// --- the dispatch operations ---

bool CivDriver::SelectVfo() { return variant_ == Variant::Icom ? CivCommand(CivCmd::SetVfo) : true; }

bool CivDriver::Recall() { return CivCommand(CivCmd::SetMem); }

bool CivDriver::Tune() {
  const bool freq = CivCommand(CivCmd::SetFreq);
  const bool mode = CivCommand(CivCmd::SetMode);
  return freq && mode;
}

bool CivDriver::Store() {
  if (variant_ != Variant::Icom) return true;
  const App& app = link_.app;
  // The radio writes into (or clears) whatever channel it has selected: select CurChannel
  // first, or every store of Set All would land in one channel.
  bool answered = CivCommand(CivCmd::SetMem);
  if (app.CurFreq > 0 && app.CurMode != 0) {
    answered = CivCommand(CivCmd::SetFreq) && answered;
    answered = CivCommand(CivCmd::SetMode) && answered;
    return CivCommand(CivCmd::WrMem) && answered;
  }
  return CivCommand(CivCmd::ClrMem) && answered;
}

bool CivDriver::ReadFrequencyAndMode() {
  App& app = link_.app;
  const bool freqRead = CivCommand(CivCmd::RdFreq) && lastResult_ == CivResult::Frequency;
  if (app.CurFreq == 0) {
    app.CurMode = 0;
    return freqRead;
  }
  const bool modeRead = CivCommand(CivCmd::RdMode) && lastResult_ == CivResult::Mode;
  return freqRead && modeRead;
}

bool CivDriver::ReadState() { return ReadFrequencyAndMode(); }

bool CivDriver::ReadChannel() {
  if (variant_ != Variant::Icom) return false;
  App& app = link_.app;
  CivCommand(CivCmd::SetMem);
  CivCommand(CivCmd::Mem2Vfo);
  const bool read = ReadFrequencyAndMode();
  app.CurAtt = kFalse;
  return read;
}

bool CivDriver::ReadSignal() { return CivCommand(CivCmd::RdSqsm) && signalReported_; }

void CivDriver::Start() {
  if (variant_ == Variant::Opto) CivCommand(CivCmd::CtlMisc);
}

}  // namespace sv
