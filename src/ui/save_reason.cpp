/*
 * Runs the steps of a save through the base class and keeps a readable reason for the first that
 * fails. The overrides zero errno before the base call, so an error left by earlier code is not
 * blamed on this step, and hand back its result unchanged. The reason is written only while empty
 * and nothing here clears it, so it outlasts later steps.
 */
#include "ui/save_reason.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace sv {

bool ReasonKeepingSteps::Keep(bool ok) {
  const int error = errno;
  // Zero means the step failed without setting errno, and strerror would then describe no error.
  if (!ok && reason_.empty()) reason_ = error != 0 ? std::strerror(error) : "not written";
  return ok;
}

SaveSteps::OldFile ReasonKeepingSteps::ReadOld(const std::filesystem::path& target) {
  errno = 0;
  OldFile old = SaveSteps::ReadOld(target);
  // A target that does not exist is no failure and leaves no reason.
  if (old.exists && !old.text && reason_.empty()) {
    std::error_code ec;
    reason_ = std::filesystem::is_directory(target, ec) ? "it is a folder"
              : !std::filesystem::is_regular_file(target, ec) ? "it is not a regular file"
              : std::string("the file there cannot be read") + (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
  }
  return old;
}

int ReasonKeepingSteps::CreateTemp(const std::filesystem::path& target, std::filesystem::path& created) {
  errno = 0;
  const int fd = SaveSteps::CreateTemp(target, created);
  Keep(fd >= 0);
  return fd;
}

bool ReasonKeepingSteps::NameTemp(int fd, const std::filesystem::path& target, std::filesystem::path& created) {
  errno = 0;
  return Keep(SaveSteps::NameTemp(fd, target, created));
}

bool ReasonKeepingSteps::Write(int fd, std::string_view text) {
  errno = 0;
  return Keep(SaveSteps::Write(fd, text));
}

bool ReasonKeepingSteps::Sync(int fd) {
  errno = 0;
  return Keep(SaveSteps::Sync(fd));
}

bool ReasonKeepingSteps::Close(int fd) {
  errno = 0;
  return Keep(SaveSteps::Close(fd));
}

bool ReasonKeepingSteps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  errno = 0;
  return Keep(SaveSteps::Rename(from, to));
}

}  // namespace sv
