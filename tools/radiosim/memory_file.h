#pragma once

#include <string>
#include <string_view>

#include "radiosim/protocol.h"
#include "radiosim/radio_state.h"

namespace sv::radiosim {

// The --memory file: one line per filled channel, "CHANNEL,MHZ,MODE,ATT" ("12,146.52000,FM,0"), with
// channels numbered 0..999 as the program numbers them and MODE a name of the protocol's mode table.
// Blank lines and lines starting with "#" are skipped on reading.

// Fills `state.memories` from `text`; false with a message naming the first bad line. Frequencies must
// lie in the radio's range; a channel may appear once.
bool ParseMemoryText(std::string_view text, const Protocol& protocol, RadioState& state, std::string& error);
std::string MemoryText(const Protocol& protocol, const RadioState& state);

// Reads `path`; a file that does not exist leaves the memory empty (it is made at exit).
bool ReadMemoryFile(const std::string& path, const Protocol& protocol, RadioState& state, std::string& error);
// Writes through a temporary file in the same directory and a rename, so that the old file stays
// whole until the new one is complete.
bool WriteMemoryFile(const std::string& path, const Protocol& protocol, const RadioState& state,
                     std::string& error);

}  // namespace sv::radiosim
