#pragma once
// An application with the radio link on a port of the test's choice and the test host: the radio
// is an ICOM at address 8 on COM1 with a 50 ms time-out. RadioTest puts a scripted port on the
// line, for what no real radio would send; SimRadioTest (sim_radio_fixture.h) puts radiosim's
// receiver there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app.h"
#include "fake_display.h"
#include "test_host.h"
#include "radio/aor3000_driver.h"
#include "radio/aor8000_driver.h"
#include "radio/civ_driver.h"
#include "radio/dispatch.h"
#include "radio/kenwood_driver.h"
#include "scripted_port.h"
#include "run_probe.h"

namespace sv::testing {

template <class Port>
class RadioTestOn : public ::testing::Test {
 protected:
  RadioTestOn() {
    app.SetDisplay(display);
    app.SetRadio(radio);
    probe.onLogLine = [this](const std::string& line) {
      // Log lines are "m/d/yy h:mm:ssa/p :text"; the tests look at the text.
      const auto colon = line.find(" :");
      log.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
    };
    RadioProfile& r = app.Radios[0];
    r.Protocol = Protocol::Icom;
    r.ComPort = 1;
    r.Address = 8;
    r.BaudIndex = 4;
    r.Timeout = 50;
    r.MinFreq = 50000;
    r.MaxFreq = 99900000;
  }

  void Use(Protocol protocol, int address = -1) {
    app.Radios[0].Protocol = protocol;
    if (address >= 0) app.Radios[0].Address = static_cast<std::int16_t>(address);
  }

  // Opens the selected radio's port and forgets what the opening wrote and logged.
  void Open() {
    radio.OpenRadioPort();
    port.ClearWrites();
    log.clear();
    display.calls.clear();
  }

  // The selected driver's operations called as the dispatch calls them, on the app's current
  // tuning, and what they heard put back into it; without the dispatch's own rules (the port's
  // state, the range check, the signal's threshold).
  TuneRequest Held() const { return TuneRequest{app.Cur, app.VfoSelect, app.StepValue}; }
  bool DriverTune() { return radio.Driver().Tune(Held()); }
  bool DriverSelectVfo() { return radio.Driver().SelectVfo(Held()); }
  bool DriverStore() {
    MemoryChannel contents = app.Store.Channels[static_cast<std::size_t>(app.Cur.Channel)];
    contents.Freq = app.Cur.Freq;
    contents.Mode = app.Cur.Mode;
    contents.Att = app.Cur.Att;
    return radio.Driver().Store(app.Cur.Channel, contents);
  }
  bool DriverReadState() { return Kept(radio.Driver().ReadState(Held())); }
  bool DriverReadSignal() {
    const std::optional<std::uint8_t> level = radio.Driver().ReadSignal();
    if (level) app.SignalLevel = *level;
    return level.has_value();
  }
  // One CI-V command with the app's tuning in its frame; what it decoded put back into the app.
  bool CivCommand(CivCmd cmd) {
    const bool answered = civ.CivCommand(cmd, CivArgs{app.Cur.Freq, app.Cur.Mode, app.VfoSelect, app.Cur.Channel});
    const CivDriver::Decoded& heard = civ.CivDecoded();
    if (heard.freq) app.Cur.Freq = *heard.freq;
    if (heard.mode) app.Cur.Mode = *heard.mode;
    if (heard.level) app.SignalLevel = *heard.level;
    return answered;
  }

  int LogCount(const std::string& text) const {
    int n = 0;
    for (const auto& line : log) n += line == text;
    return n;
  }

  TestHost host;
  App app{host};
  RunProbe probe{app};
  FakeDisplay display;
  Port port{host};
  RadioDispatch radio{app, port, display};
  CivDriver& civ = dynamic_cast<CivDriver&>(radio.DriverOf(Protocol::Icom));
  std::vector<std::string> log;

 private:
  bool Kept(const Reading& reading) {
    reading.ApplyTo(app.Cur);
    return reading.answered;
  }
};

using RadioTest = RadioTestOn<ScriptedPort>;

// Frames of a radio at address 8 to the program, and of the program to it.
inline std::string FromRadio(const std::string& body) { return Bytes("FE FE 00 08 " + body + " FD"); }
inline std::string ToRadio(const std::string& body) { return Bytes("FE FE 08 00 " + body + " FD"); }

}  // namespace sv::testing
