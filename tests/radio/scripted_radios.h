#pragma once
// Small radios behind a scripted port, enough to answer what the drivers ask: each keeps a VFO,
// a memory of 1000 channels in the program's numbering and a signal level, and answers in its
// protocol's format after `delay`. A radio can be silenced.

#include <array>
#include <chrono>
#include <cstdint>
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "scripted_port.h"

namespace sv::testing {

struct SimChannel {
  std::int64_t hertz = 0;  // 0: empty
  int modeCode = 0;        // the protocol's own mode digit or letter code
  bool att = false;
};

// The base of every scripted radio, CI-V's binary frames included: commands are cut where a
// terminator ends them (";", "\r" or CI-V's FD byte), answers are delivered after `delay`.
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

  std::array<SimChannel, 1000> memory{};
  std::int64_t vfoHertz = 0;
  int vfoMode = 0;
  bool vfoAtt = false;
  int level = 0;
  bool silent = false;
  std::chrono::milliseconds delay{3};

 protected:
  virtual void Serve() = 0;
  void Answer(const std::string& text) { port_.Deliver(text, delay); }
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

// Kenwood: "IF;", "MR0nnn;", "SM;" answered; settings answered by silence.
class KenwoodRadio : public ScriptedRadio {
 public:
  using ScriptedRadio::ScriptedRadio;
  int memoryWrites = 0;

 protected:
  void Serve() override {
    std::string c;
    while (NextCommand(";", c)) {
      if (c == "IF") {
        Answer(fmt::format("IF{:011d}{:>16}{}0000000;", vfoHertz, "", vfoMode));
      } else if (c.starts_with("MR0") && c.size() == 6) {
        const SimChannel& m = memory[std::stoul(c.substr(3))];
        Answer(fmt::format("MR0{}{:011d}{}0000;", c.substr(3), m.hertz, m.modeCode));
      } else if (c == "SM") {
        Answer(fmt::format("SM{:04d};", level));
      } else if (c == "ID") {
        Answer("ID019;");
      } else if (c.starts_with("MW0") && c.size() >= 18) {
        SimChannel& m = memory[std::stoul(c.substr(3, 3))];
        m.hertz = std::stoll(c.substr(6, 11));
        m.modeCode = c.size() > 22 ? c[17] - '0' : 0;
        ++memoryWrites;
      } else if (c.starts_with("FA")) {
        vfoHertz = std::stoll(c.substr(2));
      } else if (c.starts_with("MD") && c.size() == 3) {
        vfoMode = c[2] - '0';
      }
    }
  }
};

// AOR3000: CR-ended commands, every answer ended by ">"; banks of 100 selected by "nX".
class Aor3000Radio : public ScriptedRadio {
 public:
  using ScriptedRadio::ScriptedRadio;
  int bank = 1;

 protected:
  void Serve() override {
    std::string c;
    while (NextCommand("\r", c)) {
      if (c == "D") {
        Answer(State(vfoHertz, vfoMode, vfoAtt) + ">");
      } else if (c == "Y") {
        Answer(level == 0 ? std::string("%>") : std::string(1, static_cast<char>('@' + level)) + ">");
      } else if (!c.empty() && c.back() == 'X') {
        bank = std::stoi(c);
        Answer(">");
      } else if (c.size() == 3 && (c[2] == 'Z' || c[2] == 'M' || c[2] == 'E')) {
        SimChannel& m = memory[static_cast<std::size_t>((bank - 1) * 100 + std::stoi(c.substr(0, 2)))];
        if (c[2] == 'M') m = SimChannel{vfoHertz, vfoMode, vfoAtt};
        if (c[2] == 'E') m = SimChannel{};
        if (c[2] == 'Z') {
          vfoHertz = m.hertz;
          vfoMode = m.modeCode;
        }
        Answer(c[2] == 'Z' ? "#" + c.substr(0, 2) + " " + State(m.hertz, m.modeCode, m.att) + ">" : ">");
      } else if (c.starts_with("T ") || c.starts_with("R ")) {
        vfoAtt = c[0] == 'R';
        const std::size_t letter = c.rfind(' ');
        vfoHertz = static_cast<std::int64_t>(std::stod(c.substr(2, letter - 2)) * 1e6 + 0.5);
        vfoMode = c[letter + 1];
        Answer(">");
      } else {
        Answer(">");
      }
    }
  }

 private:
  // The display text: attenuator "W", then "Y", the frequency in 10 Hz units and the mode
  // letter of the answer's own alphabet (79 + index).
  static std::string State(std::int64_t hertz, int letter, bool att) {
    const char mode = letter == 'N' ? 'P' : letter == 'W' ? 'R' : letter == 'A' ? 'S' : letter == 'L' ? 'T' : letter == 'U' ? 'U' : letter == 'C' ? 'W' : 'Q';
    return fmt::format("J 0 X{}  Z 050  Y {:08d}  {}", att ? "W" : " ", hertz / 10, mode);
  }
};

// AOR8000: commands ended by " \r\n", answers as blank-separated fields ended by CR LF.
class Aor8000Radio : public ScriptedRadio {
 public:
  using ScriptedRadio::ScriptedRadio;
  std::string lastWrite;

 protected:
  void Serve() override {
    std::string c;
    while (NextCommand(" \r\n", c)) {
      if (c == "VA") {
        Answer(fmt::format("VA{:010d} ST000050 AU0 MD{} AT{} \r\n", vfoHertz, vfoMode, vfoAtt ? 1 : 0));
      } else if (c == "LM") {
        Answer(fmt::format("LM{:02X} \r\n", level));
      } else if (c.starts_with("MR") && c.size() == 5) {
        const SimChannel& m = memory[Index(c)];
        if (m.hertz == 0)
          Answer("--- \r\n");
        else
          Answer(fmt::format("MX{} MP0 RF{:010d} ST000050 MD{} AT{} TM        \r\n", c.substr(2), m.hertz,
                             m.modeCode, m.att ? 1 : 0));
      } else if (c.find("MQ") != std::string::npos) {
        memory[lastIndex_] = SimChannel{};
      } else if (c.starts_with("MX")) {
        lastWrite = c;
        lastIndex_ = Index(c);
        SimChannel& m = memory[lastIndex_];
        const std::size_t rf = c.find("RF");
        if (rf == std::string::npos) {
          m = SimChannel{};
        } else {
          m.hertz = std::stoll(c.substr(rf + 2, 10));
          m.modeCode = c[c.find("MD") + 2] - '0';
          m.att = c[c.find("AT") + 2] == '1';
        }
      } else if (c.starts_with("VA") || c.starts_with("VB")) {
        vfoHertz = std::stoll(c.substr(2, 10));
        vfoMode = c[c.find("MD") + 2] - '0';
      }
    }
  }

 private:
  std::size_t lastIndex_ = 0;
  static std::size_t Index(const std::string& c) {
    static constexpr std::string_view letters = "AaBbCcDdEeFfGgHhIiJj";
    return letters.find(c[2]) * 50 + static_cast<std::size_t>(std::stoi(c.substr(3, 2)));
  }
};

// CI-V at address `address`: frequency and mode reads, the squelch report, FB for settings;
// memory write, select and clear work on its memory.
class CivRadio : public ScriptedRadio {
 public:
  CivRadio(ScriptedPort& port, std::uint8_t address) : ScriptedRadio(port), address_(address) {}
  int selected = 0;
  bool squelchOpen = false;

 protected:
  void Serve() override {
    std::string c;
    while (NextCommand("\xFD", c)) {
      if (c.size() < 5 || static_cast<std::uint8_t>(c[2]) != address_) continue;
      const auto cmd = static_cast<std::uint8_t>(c[4]);
      const std::string data = c.substr(5);
      switch (cmd) {
        case 0x03: Frame(std::string(1, '\x03') + Bcd(vfoHertz)); break;
        case 0x04: Frame(std::string(1, '\x04') + ModeData(vfoMode)); break;
        case 0x05: vfoHertz = FromBcd(data); Frame("\xFB"); break;
        case 0x06: vfoMode = ModeCode(data); Frame("\xFB"); break;
        case 0x08: selected = Channel(data); Frame("\xFB"); break;
        case 0x09: memory[static_cast<std::size_t>(selected)] = SimChannel{vfoHertz, vfoMode, false}; Frame("\xFB"); break;
        case 0x0A: vfoHertz = memory[static_cast<std::size_t>(selected)].hertz; vfoMode = memory[static_cast<std::size_t>(selected)].modeCode; break;
        case 0x0B: memory[static_cast<std::size_t>(selected)] = SimChannel{}; break;
        case 0x15: Frame(std::string("\x15\x01", 2) + (squelchOpen ? '\x01' : '\x00')); break;
        default: Frame("\xFB"); break;
      }
    }
  }

 private:
  void Frame(const std::string& body) {
    Answer(std::string("\xFE\xFE\x00", 3) + static_cast<char>(address_) + body + "\xFD");
  }
  // The mode byte, and its filter byte plus one above it when there is one.
  static int ModeCode(const std::string& data) {
    const int mode = data.empty() ? 0 : static_cast<std::uint8_t>(data[0]);
    return data.size() > 1 ? mode + 0x100 * (static_cast<std::uint8_t>(data[1]) + 1) : mode;
  }
  static std::string ModeData(int code) {
    std::string data(1, static_cast<char>(code & 0xFF));
    if (code >> 8) data += static_cast<char>((code >> 8) - 1);
    return data;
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
  static std::int64_t FromBcd(const std::string& data) {
    std::int64_t hertz = 0;
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
      const auto b = static_cast<std::uint8_t>(*it);
      hertz = hertz * 100 + (b >> 4) * 10 + (b & 0x0F);
    }
    return hertz;
  }
  static int Channel(const std::string& data) {
    int n = 0;
    for (const char ch : data) n = n * 100 + (static_cast<std::uint8_t>(ch) >> 4) * 10 + (ch & 0x0F);
    return std::min(n, 999);
  }
  std::uint8_t address_;
};

}  // namespace sv::testing
