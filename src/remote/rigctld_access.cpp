/*
 * Settles who may use the rigctld port, from two settings in the ini file: a list of allowed
 * addresses and the file that holds a secret. PrepareRigctldAccess drives the rest: it parses the
 * list, picks the secret file, makes one if the port needs it and none is there, and reads the
 * secret back. A failed step returns an empty result, so the caller gets complete access data or
 * none. Nothing is kept in memory between calls; a made secret lasts through its file.
 */
#include "remote/rigctld_access.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/profile.h"

namespace sv {

namespace {

constexpr std::string_view kGlobals = "GLOBALS";
// A secret is a line of text; a file much larger is not one.
constexpr std::size_t kMaxSecretFile = 4096;
constexpr std::size_t kMadeSecretLength = 32;

// Cuts at the first line end before trimming blanks, so only the first line counts: " abc
// \r\nnote" gives "abc", and a text that starts with an empty line gives nothing.
std::string Trimmed(std::string text) {
  const std::size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd != std::string::npos) text.resize(lineEnd);
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

RigctldAccessSettings ReadRigctldAccess(const std::filesystem::path& iniPath) {
  const ProfileSnapshot ini(iniPath);
  RigctldAccessSettings settings;
  const std::string file = Trimmed(ini.GetString(kGlobals, "RIGCTLD_SECRET", "", 1024));
  if (!file.empty()) {
    settings.secretFile = file;
    // A relative path is taken from the ini file's folder, so it does not depend on the working
    // directory.
    if (settings.secretFile.is_relative()) settings.secretFile = iniPath.parent_path() / settings.secretFile;
  }
  settings.allow = ini.GetString(kGlobals, "RIGCTLD_ALLOW", "", 4096);
  return settings;
}

std::filesystem::path DefaultSecretFile(const std::filesystem::path& iniPath) {
  return iniPath.parent_path() / "rigctld.secret";
}

bool IsLoopback(const ListenAddress& where) {
  return where.host == "::1" || where.host.rfind("127.", 0) == 0;
}

std::optional<std::string> ReadSecretFile(const std::filesystem::path& file, std::string& error) {
  // Opened without waiting, so that a named pipe put in its place cannot hold the start.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::string content;
  std::string why;
  // Checks the open descriptor, not the path, so the file examined is the one read below even if
  // the path is replaced meanwhile. Mode 0600 passes; 0640 is refused for its group bit.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = file.string() + " is not a regular file";
  } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    why = file.string() + " can be read or changed by others: chmod 600 it";
  } else if (static_cast<std::size_t>(st.st_size) > kMaxSecretFile) {
    why = file.string() + " is too large for a secret";
  } else {
    std::array<char, kMaxSecretFile> buffer{};
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0)
      why = file.string() + ": " + std::strerror(errno);
    else
      content.assign(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!why.empty()) {
    error = why;
    return std::nullopt;
  }
  std::string secret = Trimmed(std::move(content));
  if (secret.empty()) {
    error = file.string() + " holds no secret";
    return std::nullopt;
  }
  return secret;
}

bool MakeSecretFile(const std::filesystem::path& file, std::string& error) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, kMadeSecretLength> random{};
  if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
    error = std::string("no random numbers: ") + std::strerror(errno);
    return false;
  }
  std::string secret;
  // 62 letters: a byte's remainder leans a little towards the first few, which costs a secret of
  // 32 letters less than one of its 190 bits.
  for (unsigned char r : random) secret += kLetters[r % kLetters.size()];
  secret += '\n';
  std::error_code ec;
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
  // O_EXCL makes this fail rather than overwrite an existing file, and mode 0600 is what
  // ReadSecretFile later insists on.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = file.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
  // Saved now because close and unlink may change errno.
  const int saved = errno;
  ::close(fd);
  // A partly written file must go: the next start would find it and take the cut text as the
  // secret.
  if (!written) {
    ::unlink(file.c_str());
    error = file.string() + ": " + std::strerror(saved);
    return false;
  }
  return true;
}

std::optional<RigctldAccess> PrepareRigctldAccess(const RigctldAccessSettings& settings, const ListenAddress& where,
                                                  const std::filesystem::path& iniPath, std::string& error) {
  RigctldAccess access;
  std::optional<AddressAllowList> allow = AddressAllowList::Parse(settings.allow, error);
  if (!allow) return std::nullopt;
  access.allow = std::move(*allow);
  std::filesystem::path file = settings.secretFile;
  // Beyond this machine a port without a secret would let anyone who reaches it tune the radio.
  if (file.empty() && !IsLoopback(where)) {
    file = DefaultSecretFile(iniPath);
    std::error_code ec;
    // The link itself is examined, so a dangling link counts as present: nothing is made, and
    // reading it reports the error.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
      if (!MakeSecretFile(file, error)) return std::nullopt;
      access.note = "rigctld port beyond this machine: a secret for its clients was made in " + file.string();
    }
  }
  // Reached without a file only on loopback with none configured; the secret then stays empty.
  if (file.empty()) return access;
  std::optional<std::string> secret = ReadSecretFile(file, error);
  if (!secret) return std::nullopt;
  access.secret = std::move(*secret);
  if (access.note.empty()) access.note = "rigctld port asks its clients for the secret in " + file.string();
  return access;
}

}  // namespace sv
