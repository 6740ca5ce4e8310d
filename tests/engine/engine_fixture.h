#pragma once
// The engine on the deterministic host, with a recording radio and a display whose mode buttons
// behave as one option-button group (selecting another button runs its click, SelectMode).

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/app.h"
#include "engine/engine.h"
#include "fake_display.h"
#include "fake_radio.h"
#include "test_host.h"

namespace sv::testing {

using namespace std::chrono_literals;

class ModeButtonDisplay : public FakeDisplay {
 public:
  explicit ModeButtonDisplay(App& app) : app_(app) {}
  RequestCode selected = RequestCode::Manual;

  void SelectModeButton(RequestCode mode) override {
    FakeDisplay::SelectModeButton(mode);
    if (mode == selected) return;
    selected = mode;
    app_.engine().SelectMode(mode);
  }

 private:
  App& app_;
};

// A radio that reports `level` at its first read and silence afterwards.
inline std::function<int(const App&)> OneShot(int level) {
  return [level, first = true](const App&) mutable {
    const int l = first ? level : 0;
    first = false;
    return l;
  };
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    app.SetDisplay(display);
    app.SetRadio(radio);
    app.SetEngine(engine);
    app.Second_Timer.onTimer = [this] { engine.SecondTick(); };
    app.Second_Timer.SetInterval(1000ms);
    app.Second_Timer.Start();
    // A wide radio so banks are in range unless a test narrows it.
    app.SelectedRadio().MinFreq = 50000;
    app.SelectedRadio().MaxFreq = 99900000;
  }

  void UseProtocol(Protocol p) { app.SelectedRadio().Protocol = p; }

  MemoryChannel& Channel(int c, std::int32_t freq, bool valid = true, std::uint8_t mode = 1) {
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    ch.Freq = freq;
    ch.Mode = mode;
    ch.Valid = ToFlag(valid);
    return ch;
  }

  // Channel c lives at 146 MHz + c kHz, so a tuned frequency names its channel.
  static std::int32_t FreqOf(int c) { return 14600000 + c * 100; }
  MemoryChannel& ScanChannel(int c, bool valid = true) { return Channel(c, FreqOf(c), valid); }
  std::vector<int> TunedChannels() const {
    std::vector<int> out;
    for (std::int32_t f : radio.tunedFreqs) out.push_back((f - 14600000) / 100);
    return out;
  }

  // The text of a log line without its date-time stamp.
  std::string Logged(int line = 0) const {
    const std::string& s = app.MessageLines[static_cast<std::size_t>(line)];
    const auto at = s.find(" :");
    return at == std::string::npos ? s : s.substr(at + 2);
  }

  // Runs a mode as the request loop would, stopping it after `tunes` tunes or recalls; a mode
  // that never gets that far is stopped after an hour of virtual time (and the test fails).
  void RunMode(RequestCode request, std::size_t tunes) {
    app.Queue.Request = request;
    display.selected = request;
    radio.onTune = [this, tunes] {
      if (radio.tunedFreqs.size() + radio.recalledChannels.size() >= tunes) app.Queue.Request = static_cast<RequestCode>(99);
    };
    const int run = ++runs_;
    timedOut_ = false;
    host.After(3600s, [this, run] {
      if (run != runs_ || !running_) return;
      timedOut_ = true;
      app.Queue.Request = static_cast<RequestCode>(99);
      // A hold would outlast the request: silence the radio too.
      radio.signal = nullptr;
      app.SignalLevel = 0;
    });
    running_ = true;
    if (request == RequestCode::Scan)
      engine.RunScan();
    else
      engine.RunSearch();
    running_ = false;
    EXPECT_FALSE(timedOut_) << "the mode did not reach " << tunes << " tunes";
    radio.onTune = nullptr;
  }

  int runs_ = 0;
  bool running_ = false;
  bool timedOut_ = false;

  TestHost host;
  App app{host};
  ModeButtonDisplay display{app};
  FakeRadio radio{app, host};
  Engine engine{app, EngineViews(display)};
};

}  // namespace sv::testing
