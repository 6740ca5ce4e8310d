#pragma once
// Small radios behind a scripted port for the rules every protocol shares: each keeps a VFO and
// answers the reading of it in its protocol's format, 3 ms after the command. A radio can be
// silenced. The drivers' own tests meet radiosim's receivers instead (sim_radio_fixture.h).

#include <chrono>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "scripted_port.h"

namespace sv::testing {

// The base of every scripted radio, CI-V's binary frames included: commands are cut where a
// terminator ends them (";", "\r" or CI-V's FD byte).
class ScriptedRadio {
 public:
  explicit ScriptedRadio(ScriptedPort& port) : port_(port) {
    port_.OnWrite([this](const std::string& bytes) {
      if (silent) return;
      heard_ += bytes;
      Serve();
    });
  }
  virtual ~ScriptedRadio() = default;

  std::int64_t vfoHertz = 0;
  int vfoMode = 0;  // the protocol's own mode digit, letter or byte
  bool silent = false;

 protected:
  virtual void Serve() = 0;
  void Answer(const std::string& text) { port_.Deliver(text, std::chrono::milliseconds{3}); }
  // Cuts the next command ended by `end` from what was heard.
  bool NextCommand(std::string_view end, std::string& command) {
    const std::size_t at = heard_.find(end);
    if (at == std::string::npos) return false;
    command = heard_.substr(0, at);
    heard_.erase(0, at + end.size());
    return true;
  }

  ScriptedPort& port_;
  std::string heard_;
};

// Kenwood: "IF;" answered; settings answered by silence.
class KenwoodRadio : public ScriptedRadio {
 public:
  using ScriptedRadio::ScriptedRadio;

 protected:
  void Serve() override {
    std::string c;
    while (NextCommand(";", c))
      if (c == "IF") Answer(fmt::format("IF{:011d}{:>16}{}0000000;", vfoHertz, "", vfoMode));
  }
};

// AOR3000: CR-ended commands, every answer ended by ">".
class Aor3000Radio : public ScriptedRadio {
 public:
  using ScriptedRadio::ScriptedRadio;

 protected:
  void Serve() override {
    std::string c;
    while (NextCommand("\r", c)) {
      // The display text: no attenuator, "Y", the frequency in 10 Hz units and the reported
      // mode letter ("Q" for narrow FM, from Q to V).
      if (c == "D")
        Answer(fmt::format("J 0 X   Z 050  Y {:08d}  {}>", vfoHertz / 10, vfoMode == 'N' ? 'Q' : 'S'));
      else
        Answer(">");
    }
  }
};

// AOR8000: commands ended by " \r\n", answers as blank-separated fields ended by CR LF.
class Aor8000Radio : public ScriptedRadio {
 public:
  using ScriptedRadio::ScriptedRadio;

 protected:
  void Serve() override {
    std::string c;
    while (NextCommand(" \r\n", c))
      if (c == "VA") Answer(fmt::format("VA{:010d} ST000050 AU0 MD{} AT0 \r\n", vfoHertz, vfoMode));
  }
};

// CI-V at address `address`: frequency and mode reads, FB for everything else.
class CivRadio : public ScriptedRadio {
 public:
  CivRadio(ScriptedPort& port, std::uint8_t address) : ScriptedRadio(port), address_(address) {}

 protected:
  void Serve() override {
    std::string c;
    while (NextCommand("\xFD", c)) {
      if (c.size() < 5 || static_cast<std::uint8_t>(c[2]) != address_) continue;
      switch (static_cast<std::uint8_t>(c[4])) {
        case 0x03: Frame(std::string(1, '\x03') + Bcd(vfoHertz)); break;
        case 0x04: Frame(std::string(1, '\x04') + static_cast<char>(vfoMode)); break;
        default: Frame("\xFB"); break;
      }
    }
  }

 private:
  void Frame(const std::string& body) {
    Answer(std::string("\xFE\xFE\x00", 3) + static_cast<char>(address_) + body + "\xFD");
  }
  static std::string Bcd(std::int64_t hertz) {
    std::string data;
    for (int i = 0; i < 5; ++i) {
      const int pair = static_cast<int>(hertz % 100);
      data += static_cast<char>((pair / 10) * 16 + pair % 10);
      hertz /= 100;
    }
    return data;
  }
  std::uint8_t address_;
};

}  // namespace sv::testing
