#pragma once
// Where a hit's recording lives: a folder per day, the file named from the hit, without colons
// so the names copy to FAT and network shares; and the one check every reader of a name from the
// hit log goes through, so no name can reach outside the recordings folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/recording_settings.h"
#include "platform/date_time.h"

namespace sv {

// "2027-01-03/20270103T143000+0100_ch012_146.52000.opus"; a hit that outlasts the longest file
// goes on in part 2, 3 ... ("..._146.52000_2.opus").
std::string RecordingName(DateTime start, int utcOffsetMinutes, int channel, std::int64_t freqHz,
                          RecordingFormat format, int part = 1);

// The file a name from the hit log stands for: only a relative name of plain components
// ("YYYY-MM-DD/NAME.EXT"), resolved inside `folder`, and not leaving it through a symbolic link
// either. Nothing for any other name.
std::optional<std::filesystem::path> RecordingPath(const std::filesystem::path& folder, std::string_view name);

// The name a file is written under until it is whole: hidden, marked with the writer's process.
std::filesystem::path RecordingTempPath(const std::filesystem::path& final, long pid);
// Whether a file name is such a temporary, and the writer's process id it carries.
std::optional<long> RecordingTempWriter(std::string_view fileName);

}  // namespace sv
