#pragma once
// A radio link on a scripted port: each byte string of the input answers one write of the
// program, in turn, while the program goes through the operations of a scan and of the panels.
// Input layout: a length byte and that many bytes, again and again.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "core/app.h"
#include "test_host.h"
#include "radio/dispatch.h"
#include "scripted_port.h"

namespace sv::fuzz {

inline int RunRadio(Protocol protocol, const std::uint8_t* data, std::size_t size) {
  std::deque<std::string> answers;
  for (std::size_t at = 0; at < size;) {
    const std::size_t length = data[at++];
    answers.emplace_back(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
    at += length;
  }

  TestHost host;
  App app(host);
  testing::ScriptedPort port(host);
  RadioDispatch radio(app, port);
  app.SetRadio(radio);
  RadioProfile& r = app.Radios[0];
  r.Protocol = protocol;
  r.ComPort = 1;
  r.Address = 8;
  r.BaudIndex = 4;
  r.Timeout = 50;
  r.SignalDetect = SignalDetection::Software;
  r.MinFreq = 50000;
  r.MaxFreq = 99900000;
  port.OnWrite([&](const std::string&) {
    if (answers.empty()) return;
    port.Deliver(answers.front(), std::chrono::milliseconds{answers.front().size() % 7});
    answers.pop_front();
  });

  radio.OpenRadioPort();
  for (int pass = 0; pass < 3 && !answers.empty(); ++pass) {
    app.Cur.Freq = 14652000 + pass;
    app.Cur.Mode = static_cast<std::uint8_t>(1 + pass * 3);
    app.Cur.Att = pass == 1 ? kTrue : kFalse;
    app.VfoSelect = pass == 2 ? kTrue : kFalse;
    // Channels in every bank of the radios that keep them in banks.
    app.Cur.Channel = static_cast<std::int16_t>(99 + pass * 450);
    radio.TuneRadio();
    radio.ReadRadioSignal();
    radio.ReadRadioState();
    radio.ReadRadioChannel();
    radio.StoreRadioChannel();
    radio.RecallRadioChannel();
    radio.SelectRadioVfo();
  }
  // A level report may answer any read of the AOR8000, whose driver holds it to 13; the signal
  // read alone holds it to the meter's 11.
  if (app.Cur.Mode > 9 || app.Cur.Freq < 0 || app.SignalLevel > 13) std::abort();
  return 0;
}

}  // namespace sv::fuzz
