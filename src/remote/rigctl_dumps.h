#pragma once
// The long descriptions a client reads of the radio behind the port: the state dump Hamlib's
// network client configures itself from, the capabilities dump, and the information texts.

#include <string>
#include <vector>

#include "core/records.h"
#include "core/tuning.h"

namespace sv {

// The lines of \dump_state for a radio, "done" last.
std::vector<std::string> StateLines(const RadioProfile& radio);
// The lines of \dump_caps for a radio.
std::vector<std::string> CapsLines(const RadioProfile& radio);
// The text of \get_rig_info: both VFOs (the radio on `cur`, listening on VFO B or A), split, the
// radio and this program, then a checksum line.
std::string RigInfo(const RadioProfile& radio, const Tuning& cur, bool onB);
// One line naming a radio and how it is driven.
std::string RadioDescription(const RadioProfile& radio);
// The CRC-32 (IEEE 802.3) of a text, as the rig information's checksum line gives it.
std::uint32_t Crc32(std::string_view text);

}  // namespace sv
