#pragma once
// The scanning engine: listening on a tuned channel or frequency (hits, hold, resume, delay,
// priority), Scan over the memory channels, Search over frequencies, the one-second countdowns
// and the mode buttons.

#include <cstdint>
#include <string>

#include "core/app.h"
#include "core/services.h"
#include "engine/hit_log.h"
#include "engine/hit_stream.h"
#include "engine/hit_tracker.h"

namespace sv {

class Engine : public EngineControl {
 public:
  explicit Engine(App& app) : hits(app, hitStream), hitLog(app, hitStream), app_(app) {}

  void HandleSignal() override;
  void RunScan() override;
  void RunSearch() override;
  void SecondTick() override;
  void EndHeldHits() override { hits.EndAll(); }

  // Listens on the priority channel, nested inside the HandleSignal that found it due.
  void PriorityVisit();

  void SelectMode(RequestCode mode) override;

  // Every hit's beginning, hold and end, told to whoever listens.
  HitStream hitStream;
  HitTracker hits;
  // The CSV log, written when the "Logging" option is on: the stream's first listener.
  HitLog hitLog;

  // The one-second countdowns of listening (seconds left), and how long the engine has stayed on
  // the present channel.
  std::int32_t ResumeCountdown = 0;
  std::int32_t DelayCountdown = 0;
  std::int16_t PriorityCountdown = 0;
  std::int32_t ChannelTime = 0;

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
  // A valid channel that is not locked out.
  bool ScanStops(int channel) const;
  int RadioMinChan() const;
  int RadioMaxChan() const;

  App& app_;
};

}  // namespace sv
