#pragma once
// What the scan benchmarks share: a radio link that counts the channels the engine tunes, quiet
// channels to scan, and the program's own timers running the scan until Manual is picked after a
// set time.

#include <chrono>
#include <cstdint>

#include "core/app.h"
#include "forwarding_radio.h"
#include "platform/forms/timer.h"

namespace sv::bench {

class CountingRadio : public testing::ForwardingRadio {
 public:
  using ForwardingRadio::ForwardingRadio;
  long tunes = 0;
  void TuneRadio() override {
    ++tunes;
    ForwardingRadio::TuneRadio();
  }
};

// The first `count` channels, valid, from 140 MHz up in 25 kHz steps: no signal there.
inline void FillQuietChannels(App& app, int count, std::uint8_t mode) {
  for (int c = 0; c < count; ++c) {
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    ch.Freq = 14000000 + c * 2500;
    ch.Mode = mode;
    ch.Valid = kTrue;
  }
}

// The engine's second tick on the main window's timer, and a timer that picks Manual after
// `length`: a scan started while this stands ends then.
class ScanTimers {
 public:
  ScanTimers(EventHost& host, App& app, EngineControl& engine, std::chrono::milliseconds length) : stop_(host, "stop") {
    app.Second_Timer.onTimer = [&engine] { engine.SecondTick(); };
    app.Second_Timer.SetInterval(std::chrono::seconds{1});
    app.Second_Timer.Start();
    stop_.onTimer = [&engine] { engine.SelectMode(RequestCode::Manual); };
    stop_.SetInterval(length);
    stop_.Start();
  }

 private:
  Timer stop_;
};

}  // namespace sv::bench
