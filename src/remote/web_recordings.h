#pragma once
// A recording a client asks for by the name the hit log gives it: served only from inside the
// recordings folder, by the recorder's own rule of what a recording's name may be.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sv {

// The recording's real file, or nothing with `why`: no folder, a name the recorder never gives
// (empty, absolute, parent-reaching, hidden), one leading out of the folder through a link, or
// no such regular file.
std::optional<std::filesystem::path> ServableRecording(const std::filesystem::path& folder, std::string_view name,
                                                       std::string& why);

}  // namespace sv
