/*
 * Opens the file once and checks its type and permission bits through that descriptor, so they
 * belong to the very file whose bytes are then read. Each refusal leaves its reason in `why`, and
 * the descriptor is closed on one shared path before the text is cut to its first line.
 */
#include "platform/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace sv {

std::optional<std::string> ReadSecretFile(const std::filesystem::path& file, std::string& why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    why = file.string() + ": " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = file.string() + " is not a regular file";
    ok = false;
  } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    why = file.string() + " may be read by others: make it readable by its owner only (chmod 600)";
    ok = false;
  } else {
    std::array<char, 1024> buf{};
    ssize_t n = 0;
    // A secret is one short line: a file longer than this is not one.
    while (text.size() < 4096 && (n = ::read(fd, buf.data(), buf.size())) > 0) text.append(buf.data(), static_cast<std::size_t>(n));
    if (n < 0) {
      why = file.string() + ": " + std::strerror(errno);
      ok = false;
    }
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  // Cuts at the first CR or LF: "abc\r\n" gives "abc", while a file that starts with a line end
  // leaves nothing and is refused below.
  if (const auto end = text.find_first_of("\r\n"); end != std::string::npos) text.resize(end);
  if (text.empty()) {
    why = file.string() + " is empty";
    return std::nullopt;
  }
  return text;
}

}  // namespace sv
