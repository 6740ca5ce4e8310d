#pragma once

#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "radiosim/sim_time.h"

namespace sv::radiosim {

// Misbehaviour asked for on the command line with --fault. Faults decide when and how a reply goes
// wrong; the protocol supplies the bytes.
struct Faults {
  struct Window {
    std::chrono::milliseconds start{0};
    std::chrono::milliseconds length{0};
  };

  std::vector<Window> silent;      // silent:START_MS:LEN_MS, frames received then get nothing
  std::set<std::string> rejected;  // reject:CMD, upper case; MakeRadio respells them as the protocol does
  std::set<std::string> ignored;   // ignore:CMD, carried out without a word (a query it does not know)
  int garbageEvery = 0;            // garbage:N, stray bytes before every Nth reply (0: never)
  bool split = false;              // split[:PAUSE_MS], each reply in two writes
  std::chrono::milliseconds splitPause{20};
  bool announce = false;           // announce, a frame between other stations before each reply

  bool SilentAt(Elapsed now) const;
  bool Rejects(const std::string& command) const { return rejected.count(command) != 0; }
  bool Ignores(const std::string& command) const { return ignored.count(command) != 0; }
};

// Adds one --fault KIND[:ARGS]; false with a message on a bad one.
bool AddFault(Faults& faults, std::string_view text, std::string& error);

// The stray bytes of garbage:N: none of them FE or FD (nor ';', CR or LF of the text protocols).
Bytes GarbageBytes();

}  // namespace sv::radiosim
