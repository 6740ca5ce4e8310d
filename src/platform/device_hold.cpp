#include "platform/device_hold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace sv {

namespace {
std::string InUse(const std::filesystem::path& device) {
  return fmt::format("{}: in use by another program", device.string());
}
}  // namespace

std::optional<std::string> LockDevice(int fd, const std::filesystem::path& device) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::nullopt;
  const int error = errno;
  return error == EWOULDBLOCK ? InUse(device) : fmt::format("{}: {}", device.string(), std::strerror(error));
}

DeviceHold& DeviceHold::operator=(DeviceHold&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::optional<std::string> DeviceHold::Take(const std::filesystem::path& device) {
  Release();
  // Non-blocking: a terminal waiting for its carrier must not hold the opening.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // A terminal another program opened exclusively (TIOCEXCL) refuses every later opening.
    if (error == EBUSY) return InUse(device);
    return fmt::format("{}: {}", device.string(), std::strerror(error));
  }
  if (auto refused = LockDevice(fd, device)) {
    ::close(fd);
    return refused;
  }
  fd_ = fd;
  return std::nullopt;
}

void DeviceHold::Release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace sv
