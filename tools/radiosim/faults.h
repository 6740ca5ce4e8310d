#pragma once

#include <chrono>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "radiosim/sim_time.h"

namespace radiosim {

// Misbehaviour asked for on the command line with --fault. Faults decide when and how a reply goes
// wrong; the protocol supplies the bytes.
struct Faults {
  struct Window {
    std::chrono::milliseconds start{0};
    std::chrono::milliseconds length{0};
  };

  std::vector<Window> silent;      // silent:START_MS:LEN_MS, frames received then get nothing
  std::set<std::string> rejected;  // reject:CMD, commands as Protocol::command_of spells them
  int garbage_every = 0;           // garbage:N, stray bytes before every Nth reply (0: never)
  bool split = false;              // split[:PAUSE_MS], each reply in two writes
  std::chrono::milliseconds split_pause{20};
  bool announce = false;           // announce, a frame between other stations before each reply

  bool silent_at(Elapsed now) const;
  bool rejects(const std::string& command) const { return rejected.count(command) != 0; }
};

// Adds one --fault KIND[:ARGS]; false with a message on a bad one.
bool add_fault(Faults& faults, std::string_view spec, std::string& error);

// The stray bytes of garbage:N: none of them FE or FD (nor ';', CR or LF of the text protocols).
Bytes garbage_bytes();

}  // namespace radiosim
