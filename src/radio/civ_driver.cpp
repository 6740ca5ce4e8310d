#include "radio/civ_driver.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/number_format.h"
#include "radio/civ_codec.h"
#include "radio/receive_wait.h"

namespace sv {

std::string CivDriver::BuildFrame(int code) const {
  std::string frame(CivPreamble);
  frame += static_cast<char>(app_.SelectedRadio().Address & 0xFF);
  frame += static_cast<char>(kCivControllerAddress);
  frame += static_cast<char>(code & 0xFF);
  switch (code) {
    case 5: frame += CivFreqData(app_.CurFreq); break;
    case 6: frame += IcomModeCode(app_.CurMode); break;
    case 7: frame += static_cast<char>(app_.VfoSelect != kFalse ? 0x01 : 0x00); break;
    case 8: frame += CivChannelData(app_.CurChannel); break;
    case 21:
    case 127: frame += static_cast<char>(kOptoSubCommand); break;
    default: break;
  }
  frame += CivEnd;
  return frame;
}

void CivDriver::CivCommand(int code) {
  app_.RxBuffer.clear();
  if (port_.InBufferCount() > 0) port_.Input();
  const std::string frame = BuildFrame(code);
  if (!port_.PortOpen()) return;

  bool done = false;
  for (int tries = 0; tries < kCivTries && !done; ++tries) {
    // A send that fails means the device is gone: retrying cannot help, and the outage is
    // reported below like a radio that stays silent.
    if (!port_.Output(frame)) break;
    if (!AwaitsReply(code)) {
      done = true;
      break;
    }
    switch (CivReceive()) {
      case CivResult::Rejected:
        LogRejection(code);
        done = true;
        break;
      case CivResult::Accepted: done = true; break;
      case CivResult::Frequency: done = code == 3; break;
      case CivResult::Mode: done = code == 4; break;
      case CivResult::BadMode:
        app_.LogMessage("Data error from radio. Check delay speed!");
        if (code == 3) app_.CurFreq = 0;
        break;
      case CivResult::Nothing: break;
    }
    // The signal query is answered by its report, which carries no acceptance of its own.
    if (code == 21 && signalReported_) done = true;
    if (!done && tries + 1 < kCivTries) ReceiveWait(app_, port_);
  }

  if (!done && app_.RadioSilent == kFalse) {
    app_.LogMessage(fmt::format("ICOM not responding! Cmd={}", code));
    app_.RadioSilent = kTrue;
  } else if (done && app_.RadioSilent != kFalse) {
    app_.LogMessage("ICOM responding again..");
    app_.RadioSilent = kFalse;
  }
}

void CivDriver::LogRejection(int code) {
  switch (code) {
    case 5: app_.LogMessage("Radio Rejected Freq " + FreqToMhzText(app_.CurFreq)); break;
    case 6: app_.LogMessage(std::string("Radio Rejected Modulation") + ModeName(app_.CurMode)); break;
    case 7:
      app_.LogMessage(app_.VfoSelect != kFalse ? "Radio Rejected VFO B SET" : "Radio Rejected VFO A SET");
      break;
    case 8: app_.LogMessage(fmt::format("Radio Rejected Memory channel {}", app_.CurChannel)); break;
    default: app_.LogMessage(fmt::format(" Radio rejected command {}", code)); break;
  }
}

CivResult CivDriver::CivReceive() {
  CivResult result = CivResult::Nothing;
  signalReported_ = false;
  std::string& rx = app_.RxBuffer;
  std::size_t taken = 0;
  for (;;) {
    // A frame already waiting in the buffer (a reply that came in one read with the echo of the
    // command) is decoded at once: waiting for more bytes first would only cost a time-out.
    const std::size_t held = rx.find(CivPreamble);
    if (held == std::string::npos || rx.find(CivEnd, held) == std::string::npos) ReceiveWait(app_, port_);
    bool arrived = false;
    if (port_.InBufferCount() > 0) {
      const std::string bytes = port_.Input();
      if (!bytes.empty()) {
        rx += bytes;
        taken += bytes.size();
        arrived = true;
      }
    }
    const bool passAgain = arrived && taken < kCivReceiveByteLimit;

    std::size_t end = std::string::npos;
    bool framed = false;
    for (;;) {
      const std::size_t start = rx.find(CivPreamble);
      if (start == std::string::npos) break;
      // A stray FE in front of the preamble lengthens it; no address is FE, so the frame
      // starts at the last two of the run.
      std::size_t first = start;
      while (first + 2 < rx.size() && rx[first + 2] == kCivPreambleByte) ++first;
      rx.erase(0, first);
      framed = true;
      end = rx.find(CivEnd);
      // FE is never data: a preamble before the end byte means this frame was cut off and the
      // next one began. Decoding the two as one would read a wrong frequency.
      const std::size_t next = rx.find(CivPreamble, 2);
      if (next == std::string::npos || (end != std::string::npos && end < next)) break;
      rx.erase(0, next);
    }
    if (!framed) {
      // Nothing before a preamble is ever used; only a last FE may be the start of one.
      if (!rx.empty() && rx.back() == kCivPreambleByte)
        rx.erase(0, rx.size() - 1);
      else
        rx.clear();
      if (passAgain) continue;
      return result;
    }
    if (end == std::string::npos) {
      if (passAgain) continue;
      return result;
    }
    const std::size_t length = end + 1;
    if (length >= kCivFrameSize) {
      // Too long to be a frame of ours. Dropping it lets the next try reach what follows.
      rx.erase(0, length);
      return result;
    }
    frame_.fill(0);
    std::copy_n(rx.begin(), length, frame_.begin() + 1);

    if (frame_[3] == kCivControllerAddress && frame_[4] == (app_.SelectedRadio().Address & 0xFF)) {
      result = Decode(length);
      // A frame with bad mode data goes too: left in the buffer it would be decoded again by
      // every retry and hide the radio's fresh answer.
      rx.erase(0, length);
      return result;
    }
    // Our own command's echo on the bus, or a frame between other stations.
    rx.erase(0, length);
    if (passAgain) continue;
    return result;
  }
}

CivResult CivDriver::Decode(std::size_t length) {
  switch (frame_[5]) {
    case 0x03: {
      std::string data;
      for (std::size_t i = 6; i < length; ++i) data += static_cast<char>(frame_[i]);
      app_.CurFreq = CivFreqFromData(data);
      return CivResult::Frequency;
    }
    case 0x04: {
      const int mode = CivModeFromData(frame_[6], frame_[7]);
      if (mode >= 0) {
        app_.CurMode = static_cast<std::uint8_t>(mode);
        return CivResult::Mode;
      }
      app_.CurMode = 0;
      std::string bytes;
      for (std::size_t i = 1; i <= length; ++i) bytes += static_cast<char>(frame_[i]);
      app_.LogMessage("bad data from Radio =>" + CivHexBytes(bytes));
      return CivResult::BadMode;
    }
    case 0x15:
      if (frame_[6] == 0x01) app_.SignalLevel = frame_[7] == 0x01 ? 9 : 0;
      signalReported_ = true;
      return CivResult::Nothing;
    case kCivNg: return CivResult::Rejected;
    case kCivOk: return CivResult::Accepted;
    default: return CivResult::Rejected;
  }
}

}  // namespace sv
