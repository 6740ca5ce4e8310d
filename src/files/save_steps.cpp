#include "files/save_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/file_kind.h"
#include "platform/temp_file.h"

namespace sv {

SaveSteps::OldFile SaveSteps::ReadOld(const std::filesystem::path& target) {
  std::error_code ec;
  const auto status = std::filesystem::status(target, ec);
  if (ec || !std::filesystem::exists(status)) return {false, std::nullopt};
  if (!std::filesystem::is_regular_file(status)) return {true, std::nullopt};
  std::ifstream in(target, std::ios::binary);
  if (!in) return {true, std::nullopt};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {true, std::nullopt};
  return {true, std::move(text)};
}

int SaveSteps::CreateTemp(const std::filesystem::path& target, std::filesystem::path& created) {
  const int fd = CreateTempBeside(target, created);
  if (fd < 0) return -1;
  // An existing file keeps its permissions across the replacement.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  return fd;
}

bool SaveSteps::NameTemp(int fd, const std::filesystem::path& target, std::filesystem::path& created) {
  return NameTempBeside(fd, target, created);
}

bool SaveSteps::Write(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool SaveSteps::Sync(int fd) { return ::fsync(fd) == 0; }

bool SaveSteps::Close(int fd) { return ::close(fd) == 0; }

bool SaveSteps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void SaveSteps::Remove(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

void SaveSteps::SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::filesystem::path ReplacedTarget(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto real = std::filesystem::weakly_canonical(path, ec);
    if (!ec) return real;
  }
  return path;
}

bool ReplaceFileText(SaveSteps& steps, const std::filesystem::path& target, std::string_view text) {
  // The rename would put a regular file in the place of a device, a FIFO or a link.
  if (!WriteTargetProblem(target).empty()) return false;
  std::filesystem::path temp;
  const int fd = steps.CreateTemp(target, temp);
  if (fd < 0) return false;
  const bool written = steps.Write(fd, text) && steps.Sync(fd) && steps.NameTemp(fd, target, temp);
  const bool closed = steps.Close(fd);
  if (!written || !closed || !steps.Rename(temp, target)) {
    if (!temp.empty()) steps.Remove(temp);
    return false;
  }
  steps.SyncFolder(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
  return true;
}

}  // namespace sv
