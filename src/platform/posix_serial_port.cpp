#include "platform/posix_serial_port.h"

#include "platform/device_hold.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fmt/format.h>

namespace sv {

namespace {

speed_t SpeedConstant(int baud) {
  switch (baud) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    default: return B0;
  }
}

std::string SystemError(const char* what, int err) { return fmt::format("{}: {}", what, std::strerror(err)); }

}  // namespace

PosixCommPort::PosixCommPort(EventHost& host, DeviceResolver deviceFor)
    : host_(host), deviceFor_(std::move(deviceFor)) {}

PosixCommPort::~PosixCommPort() { ReleaseDescriptor(); }

namespace {

// The terminal ends of Unix 98 pseudo-terminals.
constexpr unsigned kFirstPtyMajor = 136;
constexpr unsigned kLastPtyMajor = 143;

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The last link of the chain that starts at `name` (the one that names the device itself), as an
// identity a link made again does not share; nothing when `name` is no link.
struct LinkIdentity {
  std::filesystem::path path;
  std::uint64_t inode = 0;
  std::int64_t changed = 0;
  friend bool operator==(const LinkIdentity&, const LinkIdentity&) = default;
};

std::optional<LinkIdentity> LastLink(const std::filesystem::path& name) {
  constexpr int kMostLinks = 40;
  std::optional<LinkIdentity> last;
  std::filesystem::path at = name;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat link {};
    if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    last = LinkIdentity{at, link.st_ino, Nanoseconds(link.st_ctim)};
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(at, ec);
    if (ec) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return last;
}

}  // namespace

PosixCommPort::OpenedDevice PosixCommPort::Describe() const {
  OpenedDevice d;
  d.commPort = GetCommPort();
  d.name = device_;
  if (const std::optional<LinkIdentity> link = LastLink(device_)) {
    d.viaLink = true;
    d.lastLink = link->path;
    d.linkInode = link->inode;
    d.linkChanged = link->changed;
  }
  struct stat opened {};
  if (::fstat(fd_, &opened) == 0 && S_ISCHR(opened.st_mode))
    d.pseudoTerminal = major(opened.st_rdev) >= kFirstPtyMajor && major(opened.st_rdev) <= kLastPtyMajor;
  return d;
}

std::string PosixCommPort::LostDeviceAbsence() const {
  const std::string name = lost_->name.string();
  struct stat link {};
  if (::lstat(lost_->name.c_str(), &link) != 0) return name + ": missing";
  struct stat target {};
  if (::stat(lost_->name.c_str(), &target) != 0) return name + ": missing (the link leads nowhere)";
  if (lost_->viaLink && lost_->pseudoTerminal &&
      LastLink(lost_->name) == LinkIdentity{lost_->lastLink, lost_->linkInode, lost_->linkChanged})
    return name + ": the terminal it led to is gone (waiting for the link to be made again)";
  return {};
}

bool PosixCommPort::OpenPort() {
  openError_.clear();
  if (lost_ && lost_->commPort != GetCommPort()) lost_.reset();
  if (lost_) {
    // Never another device: not the fallback of the COM rule, nor whatever now has the number of
    // a dead terminal.
    openError_ = LostDeviceAbsence();
    if (!openError_.empty()) return false;
    device_ = lost_->name;
  } else {
    device_ = deviceFor_ ? deviceFor_(GetCommPort()) : std::filesystem::path{};
  }
  if (device_.empty()) {
    openError_ = fmt::format("no device for COM port {}", GetCommPort());
    return false;
  }
  // Non-blocking, so that neither a missing carrier nor a stalled line can hold the loop.
  fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    openError_ = error == ENOENT || error == ENOTDIR   ? fmt::format("{}: missing", device_.string())
                 : error == EACCES || error == EPERM ? fmt::format("{}: permission denied", device_.string())
                                                     : SystemError(device_.c_str(), error);
    return false;
  }
  if (!::isatty(fd_)) {
    openError_ = fmt::format("{}: not a serial device", device_.string());
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  if (auto refused = LockDevice(fd_, device_)) {
    openError_ = std::move(*refused);
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  ::ioctl(fd_, TIOCEXCL);
  if (!Configure()) {
    ReleaseDescriptor();
    return false;
  }
  SetModemLines();
  // Bytes the device held from before this open are not an answer to anything we send.
  ::tcflush(fd_, TCIOFLUSH);
  opened_ = Describe();
  lost_.reset();
  open_ = true;
  host_.WatchReadable(fd_);
  return true;
}

bool PosixCommPort::Configure() {
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) {
    openError_ = SystemError("tcgetattr", errno);
    return false;
  }
  // Raw both ways: no echo, no line editing, no CR/LF or parity handling of the bytes.
  ::cfmakeraw(&tio);
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  // CLOCAL: scanners drive carrier detect with their squelch, which must not hang the line up.
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
  const LineSettings& line = Line();
  tio.c_cflag |= line.dataBits == 7 ? CS7 : CS8;
  if (line.stopBits == 2) tio.c_cflag |= CSTOPB;
  if (line.parity == 'E') tio.c_cflag |= PARENB;
  if (line.parity == 'O') tio.c_cflag |= PARENB | PARODD;
  if (GetHandshaking() == Handshaking::RtsCts) tio.c_cflag |= CRTSCTS;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  const speed_t speed = SpeedConstant(line.baud);
  if (speed == B0 || ::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) {
    openError_ = fmt::format("line speed {} not available", line.baud);
    return false;
  }
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    openError_ = SystemError("tcsetattr", errno);
    return false;
  }
  return true;
}

void PosixCommPort::SetModemLines() {
  // Pseudo-terminals have no modem lines; failing here is no reason to refuse the port.
  int dtr = TIOCM_DTR;
  int rts = TIOCM_RTS;
  ::ioctl(fd_, DTREnable() ? TIOCMBIS : TIOCMBIC, &dtr);
  if (GetHandshaking() != Handshaking::RtsCts) ::ioctl(fd_, RTSEnable() ? TIOCMBIS : TIOCMBIC, &rts);
}

void PosixCommPort::ClosePort() {
  ReleaseDescriptor();
  open_ = false;
}

void PosixCommPort::ReleaseDescriptor() {
  if (fd_ < 0) return;
  host_.WatchReadable(-1);
  // Unsent bytes would make close wait for a line that may never drain (flow control held,
  // device gone); a closed port drops both queues anyway.
  ::tcflush(fd_, TCIOFLUSH);
  // A pseudo-terminal outlives our descriptor: leave it openable for the next program.
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
}

void PosixCommPort::LoseDevice() {
  lost_ = opened_;
  // A dead descriptor stays readable for ever; watching it would turn every yield into a spin.
  ReleaseDescriptor();
}

int PosixCommPort::InBufferCount() {
  if (fd_ < 0) return 0;
  int waiting = 0;
  if (::ioctl(fd_, FIONREAD, &waiting) != 0) {
    LoseDevice();
    return 0;
  }
  if (waiting > 0) return waiting;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) LoseDevice();
  return 0;
}

std::string PosixCommPort::Read(std::size_t most) {
  std::string bytes;
  if (fd_ < 0) return bytes;
  bytes.resize(most);
  std::size_t got = 0;
  while (got < most) {
    const ssize_t n = ::read(fd_, bytes.data() + got, most - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // End of file or an error on a terminal: the other end has hung up or the device is gone.
    if (got == 0) LoseDevice();
    break;
  }
  bytes.resize(got);
  return bytes;
}

bool PosixCommPort::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  // Long enough for the bytes at the line speed, with room for the device's own queue; a line
  // held longer than that by flow control counts as a failed send.
  const int bitsPerByte = 1 + Line().dataBits + (Line().parity == 'N' ? 0 : 1) + Line().stopBits;
  const auto budget = std::chrono::milliseconds{1000} +
                      std::chrono::milliseconds{static_cast<long long>(bytes.size()) * bitsPerByte * 1000 /
                                                (Line().baud > 0 ? Line().baud : 300)};
  const auto deadline = std::chrono::steady_clock::now() + budget;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLOUT, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
      if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        LoseDevice();
        return false;
      }
      continue;
    }
    LoseDevice();
    return false;
  }
  if (sent < bytes.size()) {
    // Half a frame left in the queue would go out later in front of the next command.
    ::tcflush(fd_, TCOFLUSH);
    return false;
  }
  return true;
}

void PosixCommPort::DiscardOutput() {
  if (fd_ >= 0) ::tcflush(fd_, TCOFLUSH);
}

int PosixCommPort::OutBufferCount() const {
  int queued = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

bool PosixCommPort::CDHolding() {
  int lines = 0;
  if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &lines) != 0) return false;
  return (lines & TIOCM_CAR) != 0;
}

}  // namespace sv
