#pragma once
// The scanning engine: listening on a tuned channel or frequency (hits, hold, resume, delay,
// priority), Scan over the memory channels, Search over frequencies, the one-second countdowns
// and the mode buttons.

#include <cstdint>
#include <string>

#include "core/app.h"
#include "core/listening_view.h"
#include "core/meter_view.h"
#include "core/mode_buttons.h"
#include "core/null_objects.h"
#include "core/panel_view.h"
#include "core/services.h"
#include "core/tuning_view.h"
#include "core/view_parts.h"
#include "engine/hit_log.h"
#include "engine/hit_stream.h"
#include "engine/hit_tracker.h"

namespace sv {

// The parts of the windows the engine shows on: the tuning, the panels it keeps up with, the
// mode buttons, the listening indicators and the meter.
struct EngineViews {
  template <class Windows>
  requires PlaysParts<Windows, TuningView, PanelView, ModeButtons, ListeningView, MeterView>
  explicit EngineViews(Windows& w) : tuning(w), panels(w), modes(w), listening(w), meter(w) {}
  TuningView& tuning;
  PanelView& panels;
  ModeButtons& modes;
  ListeningView& listening;
  MeterView& meter;
};

class Engine : public EngineControl {
 public:
  // Without views the engine shows nothing.
  explicit Engine(App& app) : Engine(app, EngineViews(NoWindows())) {}
  Engine(App& app, EngineViews views) : hits(app, hitStream), hitLog(app, hitStream), app_(app), views_(views) {}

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
  EngineViews views_;
};

}  // namespace sv
