#include "remote/web_recordings.h"

#include "files/recording/recording_names.h"

namespace sv {

std::optional<std::filesystem::path> ServableRecording(const std::filesystem::path& folder, std::string_view name,
                                                       std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    why = "no recordings folder";
    return std::nullopt;
  }
  const std::optional<fs::path> path = RecordingPath(folder, name);
  if (!path) {
    why = "not a recording's name";
    return std::nullopt;
  }
  const fs::path real = fs::canonical(*path, ec);
  if (ec || !fs::is_regular_file(real, ec)) {
    why = "recording not found";
    return std::nullopt;
  }
  return real;
}

}  // namespace sv
