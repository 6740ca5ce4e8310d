#include "platform/temp_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

namespace sv {
namespace fs = std::filesystem;
namespace {

fs::path FolderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : "."; }

// Cut so that a long file name still leaves room for the temporary one.
std::string Stem(const fs::path& target) { return target.filename().string().substr(0, 200); }

fs::path NewName(const fs::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  return FolderOf(target) / fmt::format(".{}.{}.{:08x}.tmp", Stem(target), ::getpid(), random() & 0xFFFFFFFFu);
}

bool AllHex(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool ProcessEnded(std::string_view digits) {
  int pid = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (ec != std::errc{} || end != digits.data() + digits.size() || pid <= 0) return false;
  if (pid == ::getpid()) return false;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool UntouchedFor(const fs::path& file, std::chrono::minutes age) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::time(nullptr) - st.st_mtime > std::chrono::duration_cast<std::chrono::seconds>(age).count();
}

}  // namespace

int CreateTempBeside(const fs::path& target, fs::path& name) {
  RemoveStaleTemps(target);
  name.clear();
#ifdef O_TMPFILE
  // Linking an unnamed file needs /proc (see NameTempBeside); without it the file is named.
  if (::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
  }
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = NewName(target);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      name = candidate;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

bool NameTempBeside(int fd, const fs::path& target, fs::path& name) {
  if (!name.empty()) return true;
  const std::string self = fmt::format("/proc/self/fd/{}", fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = NewName(target);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      name = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void RemoveStaleTemps(const fs::path& target) {
  const std::string prefix = "." + Stem(target) + ".";
  constexpr std::string_view suffix = ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.size() <= prefix.size() + suffix.size() || !file.starts_with(prefix) || !file.ends_with(suffix)) continue;
    const std::string_view middle =
        std::string_view(file).substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    const auto dot = middle.find('.');
    bool stale = false;
    if (dot == std::string_view::npos)
      stale = AllHex(middle) && UntouchedFor(it->path(), std::chrono::minutes{10});
    else
      stale = AllHex(middle.substr(dot + 1)) && ProcessEnded(middle.substr(0, dot));
    if (stale) ::unlink(it->path().c_str());
  }
}

}  // namespace sv
