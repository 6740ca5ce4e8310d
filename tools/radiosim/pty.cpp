#include "radiosim/pty.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sv::radiosim {

namespace {
std::string ErrnoText(const char* what) { return fmt::format("{}: {}", what, std::strerror(errno)); }
}  // namespace

std::optional<Pty> Pty::Open(std::string& error) {
  Pty pty;
  pty.master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master_ < 0) {
    error = ErrnoText("posix_openpt");
    return std::nullopt;
  }
  if (::grantpt(pty.master_) != 0 || ::unlockpt(pty.master_) != 0) {
    error = ErrnoText("grantpt/unlockpt");
    return std::nullopt;
  }
  char name[128];
  if (::ptsname_r(pty.master_, name, sizeof name) != 0) {
    error = ErrnoText("ptsname");
    return std::nullopt;
  }
  pty.slaveName_ = name;
  pty.slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.slave_ < 0) {
    error = ErrnoText("open slave");
    return std::nullopt;
  }
  termios tio{};
  if (::tcgetattr(pty.slave_, &tio) != 0) {
    error = ErrnoText("tcgetattr");
    return std::nullopt;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(pty.slave_, TCSANOW, &tio) != 0) {
    error = ErrnoText("tcsetattr");
    return std::nullopt;
  }
  // The master gets the same: nothing the client sends is translated on its way to us.
  if (::tcgetattr(pty.master_, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(pty.master_, TCSANOW, &tio);
  }
  const int flags = ::fcntl(pty.master_, F_GETFL);
  if (flags < 0 || ::fcntl(pty.master_, F_SETFL, flags | O_NONBLOCK) != 0) {
    error = ErrnoText("fcntl");
    return std::nullopt;
  }
  return std::optional<Pty>(std::move(pty));
}

Pty::Pty(Pty&& other) noexcept
    : master_(other.master_), slave_(other.slave_), slaveName_(std::move(other.slaveName_)) {
  other.master_ = -1;
  other.slave_ = -1;
}

Pty::~Pty() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

bool MakeLink(const std::string& target, const std::string& link, std::string& error) {
  struct stat st {};
  if (::lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    error = fmt::format("{} exists and is not a symbolic link", link);
    return false;
  }
  // The usual place, beside the program's configuration, exists only after its first exit.
  const std::filesystem::path folder = std::filesystem::path(link).parent_path();
  std::error_code madeError;
  if (!folder.empty() && !std::filesystem::create_directories(folder, madeError) && madeError) {
    error = fmt::format("cannot create the folder {}: {}", folder.string(), madeError.message());
    return false;
  }
  const std::string temporary = fmt::format("{}.radiosim-{}", link, ::getpid());
  ::unlink(temporary.c_str());
  if (::symlink(target.c_str(), temporary.c_str()) != 0) {
    error = ErrnoText(fmt::format("symlink {}", temporary).c_str());
    return false;
  }
  if (::rename(temporary.c_str(), link.c_str()) != 0) {
    error = ErrnoText(fmt::format("rename to {}", link).c_str());
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

void RemoveLink(const std::string& target, const std::string& link) {
  char buffer[4096];
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
  if (n < 0) return;
  if (std::string(buffer, static_cast<std::size_t>(n)) == target) ::unlink(link.c_str());
}

}  // namespace sv::radiosim
