#include "platform/append_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/file_kind.h"
#include "platform/regular_file.h"

namespace sv {

namespace {

// Writes all of `text`; an error, or a write that takes nothing, ends it with the reason.
std::string WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return std::strerror(errno);
    if (written == 0) return "short write (disk full?)";
    done += static_cast<std::size_t>(written);
  }
  return {};
}

}  // namespace

std::string AppendLine(const std::filesystem::path& file, const std::string& header, const std::string& line) {
  if (file.empty()) return "no file name";
  // O_CREAT would make the file wherever the link happens to point.
  if (KindOf(file) == FileKind::DanglingLink) return "a dangling link";
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return ec.message();

  FileReadStatus status = FileReadStatus::Failed;
  struct stat info {};
  const int fd = OpenRegularFile(file, O_WRONLY | O_APPEND | O_CREAT, status, &info);
  if (fd < 0) return status == FileReadStatus::NotRegular ? "not a regular file" : std::strerror(errno);
  const bool fresh = info.st_size == 0;
  const std::string text = fresh ? header + line : line;

  std::string error = WriteAll(fd, text);
  // A disk that filled up in the middle of the line has taken part of it: cut the file back to
  // where the line began, or the next line would be glued to the torn one.
  if (!error.empty()) (void)::ftruncate(fd, info.st_size);
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  return error;
}

}  // namespace sv
