// Listening on whatever the radio is tuned to: a signal becomes a hit that is counted, stamped and
// logged, then held while it lasts or until the resume time runs out; a Delay channel keeps the
// radio after the signal drops; during Scan the priority channel is visited when its time is up.

#include <algorithm>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "engine/engine.h"
#include "platform/number_format.h"

namespace sv {

namespace {

bool InScanOrSearch(const App& app) { return app.Queue.Request == RequestCode::Scan || app.Queue.Request == RequestCode::Search; }

}  // namespace

MemoryChannel& Engine::CurrentChannel() {
  // Every writer keeps Cur.Channel within the store; the clamp only keeps a stray value from
  // reaching memory outside it.
  const int channel = std::clamp<int>(app_.Cur.Channel, 0, kChannelCount - 1);
  return app_.Store.Channels[static_cast<std::size_t>(channel)];
}

bool Engine::ChannelValid(int channel) const {
  return channel >= 0 && channel < kChannelCount && app_.Store.Channels[static_cast<std::size_t>(channel)].Valid != kFalse;
}

void Engine::HandleSignal() {
  int passes = app_.Options.ScanSpeed;
  DelayCountdown = 0;
  State state = State::Check;
  for (;;) {
    switch (state) {
      case State::Check: state = CheckPass(passes); break;
      case State::Hit: state = HitPass(); break;
      case State::Hold: state = HoldPass(); break;
      case State::Dwell: state = DwellPass(passes); break;
      case State::Leave: break;
    }
    app_.host.Yield();
    if (app_.Queue.Request == RequestCode::Scan && PriorityCountdown <= 0 && app_.Options.PriorityOn != kFalse &&
        app_.PriorityActive == kFalse)
      PriorityVisit();
    if (state == State::Leave) return;
  }
}

Engine::State Engine::CheckPass(int& passes) {
  if (app_.Queue.AnotherRequestWaits()) return State::Leave;
  app_.radio().ReadRadioSignal();
  if (app_.SignalLevel != 0) return State::Hit;
  passes = app_.Options.ScanSpeed;
  return State::Dwell;
}

void Engine::LogHitToChannel() {
  // Channel 0 is left to the user; the store fills from 1 up.
  auto holds = [this](std::int32_t freq) {
    for (int c = 1; c < kChannelCount; ++c)
      if (app_.Store.Channels[static_cast<std::size_t>(c)].Freq == freq) return c;
    return -1;
  };
  if (int c = holds(app_.Cur.Freq); c >= 0) {
    app_.Cur.Channel = static_cast<std::int16_t>(c);
    return;
  }
  if (int c = holds(0); c >= 0) {
    MemoryChannel& ch = app_.Store.Channels[static_cast<std::size_t>(c)];
    ch.Freq = app_.Cur.Freq;
    ch.Mode = app_.Cur.Mode;
    ch.Valid = kTrue;
    ch.Att = app_.Cur.Att;
    app_.Cur.Channel = static_cast<std::int16_t>(c);
    return;
  }
  app_.LogMessage("Cannot log frequency! No more channels!");
}

Engine::State Engine::HitPass() {
  if (app_.Queue.Request == RequestCode::Search) LogHitToChannel();

  MemoryChannel& ch = CurrentChannel();
  ChannelTime = InScanOrSearch(app_) ? ch.Time : 0;
  // The count stops at its largest value rather than turning negative.
  if (ch.Count < std::numeric_limits<std::int16_t>::max()) ++ch.Count;
  ch.TimeStamp = app_.host.Now();

  if (app_.Options.MemorySync == 1 && app_.Cur.Channel != views_.panels.ShownChannel())
    views_.panels.SetMemScroll(app_.Cur.Channel);

  if (app_.Options.UseRadioMemory != 0) {
    app_.radio().ReadRadioState();
    ch.Freq = app_.Cur.Freq;
    ch.Mode = app_.Cur.Mode;
    ch.Att = app_.Cur.Att;
    views_.tuning.RefreshVfo();
  }

  app_.LogMessage(fmt::format("CH {:03d} {}mhz {} S{:02d}", app_.Cur.Channel, FreqToMhzText(app_.Cur.Freq),
                              ModeName(app_.Cur.Mode), app_.SignalLevel));

  ResumeCountdown = app_.Options.ResumeTime;
  views_.listening.ShowResumeCountdown(ResumeCountdown);

  if (ch.Service.empty()) ch.Service = app_.database().LookupService(ch.Freq);
  hits.Begin();
  return State::Hold;
}

Engine::State Engine::HoldPass() {
  // A post turns a held signal off, but one posted while the step was still reading the radio
  // found none to turn off, and a signal that comes and goes would keep listening going.
  if (app_.Queue.AnotherRequestWaits() && app_.SignalLevel != 0) app_.SignalOff();
  hits.Hold();
  views_.meter.RefreshMeter();
  MemoryChannel& ch = CurrentChannel();
  if (InScanOrSearch(app_)) {
    ch.Signal = app_.SignalLevel;
    ch.Time = ChannelTime;
    if (app_.Cur.Channel == views_.panels.ShownChannel()) views_.panels.RefreshMemoryPanel();

    // A hit held on a channel that is not in use is dropped at once (a Search hit on an invalid
    // channel's frequency, say).
    if (ch.Valid != kTrue) app_.SignalOff();

    if (app_.PriorityActive == kFalse && (app_.Options.SignalResume != 0 || ch.Resume != kFalse)) {
      views_.listening.ShowResumeCountdown(ResumeCountdown);
      if (ResumeCountdown <= 0 && app_.SignalLevel != 0) app_.SignalOff();
    }
  }

  // Locked out while held: Scan leaves the channel at once, whatever the signal or the threshold.
  if (app_.Queue.Request == RequestCode::Scan && app_.PriorityActive == kFalse &&
      app_.LockedOut[static_cast<std::size_t>(std::clamp<int>(app_.Cur.Channel, 0, kChannelCount - 1))]) {
    app_.SignalLevel = 0;
    app_.SkipSignal = kFalse;
    hits.End();
    views_.meter.RefreshMeter();
    DelayCountdown = 0;
    return State::Leave;
  }

  if (app_.SkipSignal == kFalse) app_.radio().ReadRadioSignal();
  if (app_.SignalLevel != 0) return State::Hold;

  hits.End();
  views_.meter.RefreshMeter();
  DelayCountdown = ch.Delay != kFalse && app_.SkipSignal == kFalse ? app_.Options.DelayTime : 0;
  return State::Check;
}

Engine::State Engine::DwellPass(int& passes) {
  if (app_.Queue.AnotherRequestWaits()) return State::Leave;
  if (app_.SkipSignal != kFalse) {
    // The signal was turned off on a real radio: leave the channel without listening further.
    app_.SkipSignal = kFalse;
    return State::Leave;
  }
  app_.radio().ReadRadioSignal();
  if (app_.SignalLevel != 0) return State::Hit;

  const int next = passes - 1;
  const bool stay = passes >= 2 || DelayCountdown != 0;
  if (stay && next % 5 == 0) app_.radio().ReceiveWait();
  passes = next;
  return stay ? State::Dwell : State::Leave;
}

void Engine::TuneToCurrentChannel() {
  views_.tuning.ShowChannelDigits();
  if (app_.Options.UseRadioMemory != 0) {
    app_.radio().RecallRadioChannel();
    return;
  }
  const MemoryChannel& ch = CurrentChannel();
  app_.Cur.Freq = ch.Freq;
  app_.Cur.Mode = ch.Mode;
  app_.Cur.Att = ch.Att;
  views_.tuning.RefreshVfo();
  app_.radio().TuneRadio();
}

void Engine::PriorityVisit() {
  views_.listening.ShowPriorityVisit(true);

  const std::int16_t channel = app_.Cur.Channel;
  const std::uint8_t level = app_.SignalLevel;
  const std::int32_t delay = DelayCountdown;
  const std::int32_t channelTime = ChannelTime;
  const std::int32_t resume = ResumeCountdown;

  app_.PriorityActive = kTrue;
  if (app_.SignalLevel != 0) app_.SignalOff();

  app_.Cur.Channel = static_cast<std::int16_t>(std::clamp<int>(app_.Options.PriorityChannel, 0, kChannelCount - 1));
  TuneToCurrentChannel();
  HandleSignal();

  app_.Cur.Channel = channel;
  app_.SignalLevel = level;
  views_.meter.RefreshMeter();
  TuneToCurrentChannel();

  views_.listening.ShowPriorityVisit(false);
  PriorityCountdown = app_.Options.PriorityTime;
  DelayCountdown = delay;
  ChannelTime = channelTime;
  ResumeCountdown = resume;
  app_.PriorityActive = kFalse;
}

void Engine::SecondTick() {
  auto down = [](auto& count) { count = count > 0 ? static_cast<std::remove_reference_t<decltype(count)>>(count - 1) : 0; };
  down(PriorityCountdown);
  down(DelayCountdown);
  down(ResumeCountdown);
  ++ChannelTime;
}

}  // namespace sv
