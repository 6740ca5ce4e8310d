#pragma once
// The long descriptions a client reads of the radio behind the port: the state dump Hamlib's
// network client configures itself from, the capabilities dump, and the information texts.

#include <string>
#include <vector>

#include "core/app.h"

namespace sv {

// The lines of \dump_state for the selected radio, "done" last.
std::vector<std::string> StateLines(const App& app);
// The lines of \dump_caps for the selected radio.
std::vector<std::string> CapsLines(const App& app);
// The text of \get_rig_info: both VFOs, split, the radio and this program, then a checksum line.
std::string RigInfo(const App& app);
// One line naming the selected radio and how it is driven.
std::string RadioDescription(const App& app);
// The CRC-32 (IEEE 802.3) of a text, as the rig information's checksum line gives it.
std::uint32_t Crc32(std::string_view text);

}  // namespace sv
