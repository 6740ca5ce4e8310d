#include "platform/append_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace sv {

std::string AppendLine(const std::filesystem::path& file, const std::string& header, const std::string& line) {
  if (file.empty()) return "no file name";
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return ec.message();

  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  const bool fresh = ::fstat(fd, &info) == 0 && info.st_size == 0;
  const std::string text = fresh ? header + line : line;

  std::string error;
  ssize_t written = -1;
  do {
    written = ::write(fd, text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0)
    error = std::strerror(errno);
  else if (static_cast<std::size_t>(written) != text.size())
    error = "short write (disk full?)";  // a regular file takes the whole line or reports why not
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  return error;
}

}  // namespace sv
