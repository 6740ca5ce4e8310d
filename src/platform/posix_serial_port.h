#pragma once
// The serial port on a POSIX terminal device (a USB adapter, a built-in port or a simulator's
// pseudo-terminal), in raw mode. The port is this program's alone while open, and the event
// host watches its descriptor so that a waiting yield wakes on the first byte.

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/event_host.h"
#include "platform/serial_port.h"

namespace sv {

class PosixCommPort : public CommPort {
 public:
  // deviceFor gives the device of COM port n.
  using DeviceResolver = std::function<std::filesystem::path(int n)>;
  PosixCommPort(EventHost& host, DeviceResolver deviceFor);
  ~PosixCommPort() override;

  bool PortOpen() const override { return open_; }
  int InBufferCount() override;
  bool CDHolding() override;
  int OutBufferCount() const override;

  // The device the port was last opened on, and why the last open failed (empty when it did
  // not); for the user's diagnosis, the program's box says only that it failed.
  std::string OpenError() const override { return openError_; }
  // After a read or write error or a hang-up the descriptor has been let go, and the port reads
  // as empty until it is closed and opened again.
  bool DeviceLost() const override { return open_ && fd_ < 0; }
  void ForgetLostDevice() override { lost_.reset(); }

 protected:
  bool OpenPort() override;
  void ClosePort() override;
  bool Write(std::string_view bytes) override;
  std::string Read(std::size_t most) override;
  void DiscardOutput() override;

 private:
  // What a port was opened on, so that after a loss it opens on that device alone: the name it
  // was reached by (the comN link, re-read at each try, or the device itself), and for a
  // pseudo-terminal behind a link the link as it was, since a dead terminal's number goes to the
  // next program that asks for one: only a link made anew (a simulator started again) leads back.
  struct OpenedDevice {
    int commPort = 0;
    std::filesystem::path name;
    bool viaLink = false;
    bool pseudoTerminal = false;
    // The link of the chain that names the terminal itself (comN may lead to a simulator's link).
    std::filesystem::path lastLink;
    std::uint64_t linkInode = 0;
    std::int64_t linkChanged = 0;  // nanoseconds
  };
  OpenedDevice Describe() const;
  // Empty when the lost device is there again; else why the port waits.
  std::string LostDeviceAbsence() const;
  bool Configure();
  void SetModemLines();
  void LoseDevice();
  void ReleaseDescriptor();

  EventHost& host_;
  DeviceResolver deviceFor_;
  std::filesystem::path device_;
  OpenedDevice opened_;
  std::optional<OpenedDevice> lost_;
  std::string openError_;
  int fd_ = -1;
  bool open_ = false;
};

}  // namespace sv
