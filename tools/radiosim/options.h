#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "radiosim/band_plan.h"
#include "radiosim/faults.h"
#include "radiosim/radio_state.h"

namespace sv::radiosim {

// Without --baud the line runs at the speed the program's radio profiles use by default, so a
// simulator started by hand behaves as a real radio does (a client polling it is held to the line).
inline constexpr int kDefaultBaud = 9600;

struct Options {
  std::string protocol;  // "icom", "opto", "kenwood", "aor3000" or "aor8000"
  std::string link;
  int address = 8;
  int baud = kDefaultBaud;      // 0: unpaced
  Freq freq = 14'500'000;       // VFO A at start: 145.00000 MHz
  std::string mode = "FM";
  std::optional<Freq> minFreq;  // --range, else the radio's own limits
  std::optional<Freq> maxFreq;
  std::vector<Signal> signals;
  Faults faults;
  // --latency MS[:JITTER]: each answer waits MS plus up to JITTER more, drawn from --seed.
  std::chrono::milliseconds latency{0};
  std::chrono::milliseconds latencyJitter{0};
  std::optional<std::uint64_t> seed;  // absent: a different draw each run
  std::string logPath;
  bool logTimes = false;  // --log-times
  std::string memoryPath;  // --memory: read at start, written back at exit
  bool transceive = false;  // CI-V: announce each change of frequency
  bool echo = true;
  bool help = false;
};

// Parses the arguments after the program name. "--name value" and "--name=value" both work.
// The protocols --protocol takes are rows of sim_protocols.h.
bool IsCivProtocol(const std::string& protocol);

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

std::string UsageText();

}  // namespace sv::radiosim
