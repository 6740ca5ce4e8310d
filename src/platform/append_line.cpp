#include "platform/append_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/regular_file.h"

namespace sv {

std::string AppendLine(const std::filesystem::path& file, const std::string& header, const std::string& line) {
  if (file.empty()) return "no file name";
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return ec.message();

  FileReadStatus status = FileReadStatus::Failed;
  struct stat info {};
  const int fd = OpenRegularFile(file, O_WRONLY | O_APPEND | O_CREAT, status, &info);
  if (fd < 0) return status == FileReadStatus::NotRegular ? "not a regular file" : std::strerror(errno);
  const bool fresh = info.st_size == 0;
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
