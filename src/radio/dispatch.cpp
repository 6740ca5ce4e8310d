#include "radio/dispatch.h"

#include <algorithm>

#include <fmt/format.h>

#include "radio/receive_wait.h"

namespace sv {

// KENWOOD, AOR3000 and AOR8000 have no driver yet: their operations send nothing.

void RadioDispatch::SelectRadioVfo() {
  if (SelectedProtocol() == Protocol::Icom) civ_.CivCommand(7);
}

void RadioDispatch::RecallRadioChannel() {
  if (IsCiv()) civ_.CivCommand(8);
}

void RadioDispatch::TuneRadio() {
  if (app_.CurFreq <= 0 || app_.CurMode == 0) return;
  if (IsCiv()) {
    civ_.CivCommand(5);
    civ_.CivCommand(6);
  }
}

void RadioDispatch::StoreRadioChannel() {
  if (SelectedProtocol() != Protocol::Icom) return;
  if (app_.CurFreq > 0 && app_.CurMode != 0) {
    civ_.CivCommand(5);
    civ_.CivCommand(6);
    civ_.CivCommand(9);
  } else {
    civ_.CivCommand(11);
  }
}

void RadioDispatch::ReadRadioState() {
  switch (SelectedProtocol()) {
    case Protocol::Local: {
      const MemoryChannel& ch =
          app_.Channels[static_cast<std::size_t>(std::clamp<int>(app_.CurChannel, 0, kChannelCount - 1))];
      app_.CurFreq = ch.Freq;
      app_.CurMode = ch.Mode;
      app_.CurAtt = ch.Att;
      break;
    }
    case Protocol::Icom:
    case Protocol::Opto:
      civ_.CivCommand(3);
      if (app_.CurFreq != 0)
        civ_.CivCommand(4);
      else
        app_.CurMode = 0;
      break;
    default: break;
  }
  if (!CheckRange()) {
    app_.CurFreq = 0;
    app_.CurMode = 0;
    app_.CurAtt = kFalse;
  }
}

void RadioDispatch::ReadRadioChannel() {
  switch (SelectedProtocol()) {
    case Protocol::Local:
      app_.CurFreq = static_cast<std::int32_t>(99999999.0 * app_.host.Random());
      app_.CurMode = static_cast<std::uint8_t>(app_.CurChannel % 8 + 1);
      app_.CurAtt = kFalse;
      break;
    case Protocol::Icom:
      civ_.CivCommand(8);
      civ_.CivCommand(10);
      civ_.CivCommand(3);
      if (app_.CurFreq > 0)
        civ_.CivCommand(4);
      else
        app_.CurMode = 0;
      app_.CurAtt = kFalse;
      break;
    default: break;
  }
  if (!CheckRange()) app_.CurFreq = 0;
}

bool RadioDispatch::CheckRange() {
  const RadioProfile& radio = app_.SelectedRadio();
  if (app_.CurFreq == 0 || (app_.CurFreq <= radio.MaxFreq && app_.CurFreq >= radio.MinFreq)) return true;
  app_.LogMessage(fmt::format("Rcvd Frequency out of Radio Range ({})", app_.CurFreq));
  return false;
}

void RadioDispatch::ReceiveWait() { sv::ReceiveWait(app_, port_, WaitFor::Nothing); }

}  // namespace sv
