// Search: steps the radio through frequencies and listens at each, either inside the valid search
// banks that the radio can receive or, without banks, over the whole range with wrapping.

#include <algorithm>
#include <limits>

#include "engine/engine.h"

namespace sv {

namespace {

bool Between(std::int64_t value, std::int64_t a, std::int64_t b) {
  return value >= std::min(a, b) && value <= std::max(a, b);
}

std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Returns false when Search gave up.
bool Engine::FindSearchBank(int& giveUp) {
  bool metValidBank = false;
  const RadioProfile& radio = app_.SelectedRadio();
  for (;;) {
    const SearchBank& bank = app_.Store.SearchBanks[static_cast<std::size_t>(app_.CurBank)];
    if (bank.Valid != kFalse) {
      metValidBank = true;
      // A limit of 0 is one the profile leaves out, as for the readings: a radio section without
      // MAXFREQ would otherwise have every bank out of range.
      const bool inRange = radio.MinFreq <= app_.Cur.Freq && (radio.MaxFreq == 0 || app_.Cur.Freq <= radio.MaxFreq);
      if (inRange) giveUp = 0;
      if (inRange && Between(app_.Cur.Freq, bank.StartFreq, bank.StopFreq)) {
        ShowBank();
        return true;
      }
    }
    app_.CurBank = static_cast<std::int16_t>(app_.CurBank >= kBankCount - 1 ? 0 : app_.CurBank + 1);
    const SearchBank& next = app_.Store.SearchBanks[static_cast<std::size_t>(app_.CurBank)];
    app_.Cur.Freq = next.StartFreq;
    app_.Cur.Mode = next.Mode;
    if (app_.CurBank == 0) ++giveUp;
    if (giveUp > 3) {
      GiveUp(std::string(metValidBank ? "No Banks within range of Radio." : "No Valid Banks.") +
             "\rSearch Terminated!");
      return false;
    }
  }
}

void Engine::StepSearchFreq() {
  if (app_.Options.BanksOn != kFalse) {
    // The bank's end is found by the next FindSearchBank, which then moves on.
    const SearchBank& bank = app_.Store.SearchBanks[static_cast<std::size_t>(app_.CurBank)];
    const std::int64_t step = bank.StopFreq < bank.StartFreq ? -std::int64_t{bank.Step} : bank.Step;
    app_.Cur.Freq = Saturate(app_.Cur.Freq + step);
  } else {
    app_.Cur.Freq = app_.WrapFreq(std::int64_t{app_.Cur.Freq} + std::int64_t{app_.StepValue} * app_.SearchDirection);
  }
}

void Engine::RunSearch() {
  app_.LogMessage("Starting Search Mode");
  app_.Queue.BaseMode = RequestCode::Search;
  if (app_.SignalLevel != 0) app_.SignalOff();
  app_.CurBank = static_cast<std::int16_t>(app_.SavedBank >= 0 && app_.SavedBank < kBankCount ? app_.SavedBank : 0);
  app_.Cur.Freq = app_.WrapFreq(app_.Saved.Freq);
  app_.Cur.Mode = app_.Saved.Mode;
  app_.Cur.Att = app_.Saved.Att;
  int giveUp = 0;

  while (app_.Queue.Request == RequestCode::Search) {
    if (app_.Options.BanksOn != kFalse && !FindSearchBank(giveUp)) return;
    views_.tuning.RefreshVfo();
    app_.radio().TuneRadio();
    HandleSignal();
    app_.host.Yield();
    StepSearchFreq();
    SaveTuningState();
  }
}

}  // namespace sv
