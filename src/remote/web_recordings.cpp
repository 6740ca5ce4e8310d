#include "remote/web_recordings.h"

#include <algorithm>

namespace sv {

std::optional<std::filesystem::path> RecordingPath(const std::filesystem::path& folder, std::string_view name,
                                                   std::string& why) {
  namespace fs = std::filesystem;
  const fs::path relative{std::string(name)};
  bool plain = !name.empty() && !relative.is_absolute() && name.find('\0') == std::string_view::npos &&
               name.find('\\') == std::string_view::npos;
  for (const fs::path& part : relative)
    if (part == ".." || part == ".") plain = false;
  if (!plain) {
    why = "not a recording's name";
    return std::nullopt;
  }
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) {
    why = "no recordings folder";
    return std::nullopt;
  }
  // A link inside the folder may still point out of it: the real path must stay within.
  const fs::path real = fs::canonical(root / relative, ec);
  const auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (ec || rootEnd != root.end() || !fs::is_regular_file(real, ec)) {
    why = "recording not found";
    return std::nullopt;
  }
  return real;
}

}  // namespace sv
