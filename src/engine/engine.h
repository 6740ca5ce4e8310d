#pragma once
// The scanning engine: listening on a tuned channel or frequency (hits, hold, resume, delay,
// priority), Scan over the memory channels, Search over frequencies, the one-second countdowns
// and the mode buttons.

#include <cstdint>
#include <functional>
#include <string>

#include "core/app.h"
#include "core/services.h"
#include "engine/hit_log.h"

namespace sv {

class Engine : public EngineLink {
 public:
  explicit Engine(App& app) : hitLog(app), app_(app) {}

  void HandleSignal() override;
  void RunScan() override;
  void RunSearch() override;
  void SecondTick() override;
  void EndHeldHits() override { hitLog.EndAll(); }

  // Listens on the priority channel, nested inside the HandleSignal that found it due.
  void PriorityVisit();

  // The click of mode button `index` (0 Manual, 1 Scan, 2 Search, 3 Load All, 4 Set All).
  void SelectMode(int index);

  // The "Current Bank" label: Display has no operation for it, so the main window hooks in here.
  // Receives the caption, the bank number in two digits.
  std::function<void(const std::string&)> onBankLabel;

  // Where hits go when the "Logging" option is on.
  HitLog hitLog;

 private:
  enum class State { Check, Hit, Hold, Dwell, Leave };

  // One pass of the listening state machine; returns the next state.
  State CheckPass(int& passes);
  State HitPass();
  State HoldPass();
  State DwellPass(int& passes);
  void LogHitToChannel();
  void TuneToCurrentChannel();

  // Scan helpers.
  bool FindScanChannel(int& step);
  void ClampToRadio();
  void WrapChannel();
  void NextScanBank(int& giveUp);

  // Search helpers.
  bool FindSearchBank(int& giveUp);
  void StepSearchFreq();

  void ShowBank();
  void GiveUp(const std::string& text);
  void SaveTuningState();

  MemoryChannel& CurrentChannel();
  bool ChannelValid(int channel) const;
  int RadioMinChan() const;
  int RadioMaxChan() const;

  App& app_;
};

}  // namespace sv
