#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

namespace sv {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kIniName = "SORVANTA.INI";
constexpr std::string_view kAppFolder = "sorvanta";

bool Usable(const char* value) { return value != nullptr && value[0] != '\0'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  // A dangling link is still a name that is taken.
  return fs::exists(fs::symlink_status(p, ec));
}

// The entry of folder whose name equals component without regard to ASCII case, if any.
std::optional<std::string> FindNoCase(const fs::path& folder, const std::string& component) {
  std::error_code ec;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (EqualNoCase(name, component)) matches.push_back(std::move(name));
  }
  if (matches.empty()) return std::nullopt;
  // Directory order is arbitrary; sorting makes the choice the same on every run.
  return *std::min_element(matches.begin(), matches.end());
}

std::optional<fs::path> HomeFromPasswordDatabase() {
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      !Usable(found->pw_dir)) {
    return std::nullopt;
  }
  return fs::path(found->pw_dir);
}

}  // namespace

fs::path DefaultIniPath(const char* xdgConfigHome, const char* home) {
  if (Usable(xdgConfigHome) && fs::path(xdgConfigHome).is_absolute()) {
    return fs::path(xdgConfigHome) / kAppFolder / kIniName;
  }
  if (Usable(home)) return fs::path(home) / ".config" / kAppFolder / kIniName;
  return fs::path(kIniName);
}

fs::path DefaultIniPath() {
  const char* home = std::getenv("HOME");
  if (Usable(home)) return DefaultIniPath(std::getenv("XDG_CONFIG_HOME"), home);
  const std::optional<fs::path> fallback = HomeFromPasswordDatabase();
  return DefaultIniPath(std::getenv("XDG_CONFIG_HOME"),
                        fallback ? fallback->c_str() : nullptr);
}

fs::path DefaultHitLogPath(const char* xdgStateHome, const char* home) {
  if (Usable(xdgStateHome) && fs::path(xdgStateHome).is_absolute()) return fs::path(xdgStateHome) / kAppFolder / "hits.csv";
  if (Usable(home)) return fs::path(home) / ".local" / "state" / kAppFolder / "hits.csv";
  return {};
}

fs::path DefaultHitLogPath() {
  const char* home = std::getenv("HOME");
  if (Usable(home)) return DefaultHitLogPath(std::getenv("XDG_STATE_HOME"), home);
  const std::optional<fs::path> fallback = HomeFromPasswordDatabase();
  return DefaultHitLogPath(std::getenv("XDG_STATE_HOME"), fallback ? fallback->c_str() : nullptr);
}

fs::path ResolveFileName(std::string_view name, const fs::path& base) {
  std::string text(name);
  std::replace(text.begin(), text.end(), '\\', '/');
  const fs::path given(text);
  if (given.empty()) return given;

  const fs::path start = given.is_absolute() ? given.root_path() : base;
  if (Exists(start / given.relative_path())) return start / given.relative_path();

  fs::path resolved = start;
  bool matching = true;
  for (const fs::path& part : given.relative_path()) {
    const std::string component = part.string();
    // Empty parts come from a trailing '/'; "." and ".." have no spelling to correct.
    if (component.empty() || component == "." || component == "..") {
      resolved /= part;
      continue;
    }
    if (matching && !Exists(resolved / part)) {
      const std::optional<std::string> match = FindNoCase(resolved, component);
      if (match) {
        resolved /= *match;
        continue;
      }
      matching = false;
    }
    resolved /= part;
  }
  return resolved;
}

fs::path ComPortDevice(int n, const fs::path& configFile, const fs::path& devDir) {
  if (n < 1) return {};
  const fs::path link = configFile.parent_path() / fmt::format("com{}", n);
  if (Exists(link)) return link;
  const fs::path usb = devDir / fmt::format("ttyUSB{}", n - 1);
  std::error_code ec;
  if (fs::exists(usb, ec)) return usb;
  return devDir / fmt::format("ttyS{}", n - 1);
}

fs::path ProgramDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path{} : exe.parent_path();
}

fs::path FindBesideProgram(std::string_view name, const std::vector<fs::path>& folders, const fs::path& programDir) {
  for (const fs::path& folder : folders) {
    if (folder.is_relative() && programDir.empty()) continue;
    const fs::path file = (folder.is_absolute() ? folder : programDir / folder).lexically_normal() / name;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return file;
  }
  return {};
}

}  // namespace sv
