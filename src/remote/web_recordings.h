#pragma once
// A recording named by the hit log or a client, looked up only inside the recordings folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sv {

// The recording's file, or nothing with `why`: an empty, absolute or parent-reaching name, one
// that leads outside the folder through a link, or no such regular file.
std::optional<std::filesystem::path> RecordingPath(const std::filesystem::path& folder, std::string_view name,
                                                   std::string& why);

}  // namespace sv
