// Scan: every valid memory channel in turn (or, with banks on, the valid channels inside the
// valid scan banks), each tuned from the store or recalled from the radio's own memory and
// listened to by HandleSignal.

#include <algorithm>

#include "engine/engine.h"

namespace sv {

namespace {

bool Between(int value, int a, int b) { return value >= std::min(a, b) && value <= std::max(a, b); }

}  // namespace

// A radio's channel range as configured may reach past the store; the store's bounds win.
int Engine::RadioMinChan() const { return std::clamp<int>(app_.SelectedRadio().MinChan, 0, kChannelCount - 1); }

int Engine::RadioMaxChan() const {
  return std::clamp<int>(app_.SelectedRadio().MaxChan, RadioMinChan(), kChannelCount - 1);
}

void Engine::ClampToRadio() {
  if (app_.Options.UseRadioMemory == 0) return;
  int channel = app_.Cur.Channel;
  if (channel < RadioMinChan()) channel = RadioMinChan();
  if (channel > RadioMaxChan()) channel = RadioMaxChan();
  app_.Cur.Channel = static_cast<std::int16_t>(channel);
}

void Engine::WrapChannel() {
  int channel = app_.Cur.Channel;
  if (app_.Options.UseRadioMemory != 0) {
    if (channel < RadioMinChan()) channel = RadioMaxChan();
    if (channel > RadioMaxChan()) channel = RadioMinChan();
  } else {
    if (channel >= kChannelCount) channel = 0;
    if (channel < 0) channel = kChannelCount - 1;
  }
  app_.Cur.Channel = static_cast<std::int16_t>(channel);
}

void Engine::ShowBank() {
  views_.listening.ShowCurrentBank(app_.CurBank);
}

void Engine::GiveUp(const std::string& text) {
  // The Manual button's click normally runs SelectMode(0) itself; calling it again is harmless
  // (the request is already 0) and still ends the mode when no window is attached.
  views_.modes.SelectModeButton(RequestCode::Manual);
  SelectMode(RequestCode::Manual);
  app_.host.MessageBox({.text = text, .title = "No Banks", .buttons = MsgButtons::Ok, .icon = MsgIcon::Exclamation});
}

void Engine::SaveTuningState() {
  app_.Saved = app_.Cur;
  app_.SavedBank = app_.CurBank;
}

void Engine::NextScanBank(int& giveUp) {
  app_.CurBank = static_cast<std::int16_t>(app_.CurBank >= kBankCount - 1 ? 0 : app_.CurBank + 1);
  app_.Cur.Channel = app_.Store.ScanBanks[static_cast<std::size_t>(app_.CurBank)].Start;
  if (app_.CurBank == 0) ++giveUp;
}

bool Engine::ScanStops(int channel) const {
  return ChannelValid(channel) && !app_.LockedOut[static_cast<std::size_t>(channel)];
}

// Returns false when Scan gave up.
bool Engine::FindScanChannel(int& step) {
  int giveUp = 0;
  for (;;) {
    const ScanBank& bank = app_.Store.ScanBanks[static_cast<std::size_t>(app_.CurBank)];
    if (bank.Valid != kFalse) {
      const int direction = bank.Stop < bank.Start ? -1 : 1;
      step = direction;
      ClampToRadio();
      if (Between(app_.Cur.Channel, bank.Start, bank.Stop)) {
        if (ScanStops(app_.Cur.Channel)) {
          ShowBank();
          return true;
        }
        // Leaving the bank, or the radio's range (where the clamp would pull the channel back
        // onto the same invalid channel for ever), ends the bank.
        const int next = app_.Cur.Channel + direction;
        const bool radioEnd = app_.Options.UseRadioMemory != 0 && (next < RadioMinChan() || next > RadioMaxChan());
        if (!Between(next, bank.Start, bank.Stop) || radioEnd)
          NextScanBank(giveUp);
        else
          app_.Cur.Channel = static_cast<std::int16_t>(next);
      } else {
        NextScanBank(giveUp);
      }
    } else {
      NextScanBank(giveUp);
    }
    if (giveUp > 3) {
      GiveUp("No Valid Banks. Scan Terminated!");
      return false;
    }
  }
}

void Engine::RunScan() {
  app_.LogMessage("Starting Scan Mode");
  app_.Cur.Channel = static_cast<std::int16_t>(std::clamp<int>(app_.Saved.Channel, 0, kChannelCount - 1));
  app_.CurBank = static_cast<std::int16_t>(app_.SavedBank >= 0 && app_.SavedBank < kBankCount ? app_.SavedBank : 0);
  app_.Queue.BaseMode = RequestCode::Scan;
  ClampToRadio();
  PriorityCountdown = app_.Options.PriorityTime;
  app_.PriorityActive = kFalse;
  int step = 0;
  int tuned = -1;  // the channel the radio was last tuned to in this run

  while (app_.Queue.Request == RequestCode::Scan) {
    if (app_.Options.BanksOn != kFalse) {
      if (!FindScanChannel(step)) return;
    } else {
      step = app_.SearchDirection;
    }

    if (app_.Queue.Request == RequestCode::Scan && ScanStops(app_.Cur.Channel)) {
      TuneToCurrentChannel();
      tuned = app_.Cur.Channel;
      HandleSignal();
    }
    app_.host.Yield();
    // Left for another mode (not a request that comes back to Scan): the channel is the one the
    // radio is on, so that Manual shows, and logs hits under, the channel of that frequency.
    if (app_.Queue.Request != RequestCode::Scan && app_.Queue.BaseMode != RequestCode::Scan) {
      if (tuned >= 0) app_.Cur.Channel = static_cast<std::int16_t>(tuned);
      SaveTuningState();
      return;
    }

    // The skip looks at the whole store, not only at the current bank.
    if (step != 0) {
      int channel = app_.Cur.Channel + step;
      while (channel >= 0 && channel < kChannelCount && !ScanStops(channel)) channel += step;
      app_.Cur.Channel = static_cast<std::int16_t>(channel);
    }
    WrapChannel();
    SaveTuningState();
  }
}

}  // namespace sv
