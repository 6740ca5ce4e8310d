#pragma once
// An exclusive hold on a serial device for as long as this program uses it, whoever opens the
// device for the talking: the program's own port, or a library that opens it itself (Hamlib). Two
// programs on one radio interleave their frames, so whoever comes second is refused.

#include <filesystem>
#include <optional>
#include <string>

namespace sv {

// Locks the open descriptor `fd` of `device` against every other holder; the reason when it
// cannot ("PATH: in use by another program"). The lock holds for root too, which TIOCEXCL does not.
std::optional<std::string> LockDevice(int fd, const std::filesystem::path& device);

// A descriptor of its own on the device, kept only for the lock.
class DeviceHold {
 public:
  DeviceHold() = default;
  ~DeviceHold() { Release(); }
  DeviceHold(DeviceHold&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DeviceHold& operator=(DeviceHold&& other) noexcept;
  DeviceHold(const DeviceHold&) = delete;
  DeviceHold& operator=(const DeviceHold&) = delete;

  // Opens `device` and locks it; the reason when it cannot. A hold already taken is let go first.
  std::optional<std::string> Take(const std::filesystem::path& device);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace sv
