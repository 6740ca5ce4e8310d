#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sv {

std::string FileStatusReason(FileReadStatus status) {
  switch (status) {
    case FileReadStatus::Ok: return "read";
    case FileReadStatus::Missing: return "missing";
    case FileReadStatus::NoPermission: return "permission denied";
    case FileReadStatus::NotRegular: return "not a regular file";
    case FileReadStatus::TooLarge: return "too large";
    case FileReadStatus::Failed: break;
  }
  return "cannot be read";
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenRegularFile(const std::filesystem::path& path, int flags, FileReadStatus& status, struct stat* info,
                    unsigned mode) {
  // O_NONBLOCK: a FIFO without a writer (or, opened for writing, without a reader) would otherwise
  // hold the open until one comes. O_NOCTTY: a terminal named here must not become the program's
  // controlling terminal.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    // ENXIO: a FIFO that nobody reads, or a device that is not there.
    status = errno == ENOENT || errno == ENOTDIR ? FileReadStatus::Missing
             : errno == EACCES || errno == EPERM ? FileReadStatus::NoPermission
             : errno == ENXIO                    ? FileReadStatus::NotRegular
                                                 : FileReadStatus::Failed;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    status = FileReadStatus::Failed;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    status = FileReadStatus::NotRegular;
    return -1;
  }
  // Regular files never block; plain blocking calls keep the callers' loops simple.
  const int fileFlags = ::fcntl(fd, F_GETFL);
  if (fileFlags >= 0) ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
  if (info != nullptr) *info = st;
  status = FileReadStatus::Ok;
  return fd;
}

FileReadStatus RegularFile::Open(const std::filesystem::path& path) {
  if (fd_ >= 0) ::close(fd_);
  FileReadStatus status = FileReadStatus::Failed;
  struct stat st {};
  fd_ = OpenRegularFile(path, O_RDONLY, status, &st);
  if (fd_ < 0) return status;
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
  return FileReadStatus::Ok;
}

std::int64_t RegularFile::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t RegularFile::ReadAt(std::int64_t offset, void* buffer, std::size_t size) const {
  if (fd_ < 0 || offset < 0) return -1;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

namespace {
FileText Refused(FileReadStatus status) {
  FileText result;
  result.status = status;
  return result;
}
}  // namespace

FileText ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                         const std::function<void()>& pause) {
  RegularFile file;
  FileText result;
  result.status = file.Open(path);
  if (result.status != FileReadStatus::Ok) return result;
  result.device = file.device_;
  result.inode = file.inode_;
  const std::int64_t size = file.Size();
  if (size < 0) return Refused(FileReadStatus::Failed);
  if (static_cast<std::uint64_t>(size) > maxBytes) return Refused(FileReadStatus::TooLarge);

  constexpr std::size_t kBlock = 1 << 20;
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  std::string block(kBlock, '\0');
  for (std::int64_t offset = 0;;) {
    // A file that grows while it is read may not grow past the bound either.
    const std::int64_t n = file.ReadAt(offset, block.data(), block.size());
    if (n < 0) return Refused(FileReadStatus::Failed);
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) return Refused(FileReadStatus::TooLarge);
    text.append(block, 0, static_cast<std::size_t>(n));
    offset += n;
    if (pause) pause();
  }
  result.text = std::move(text);
  return result;
}

FileReadStatus RegularFileLines::Open(const std::filesystem::path& path, std::size_t maxBytes,
                                      std::function<void()> pause) {
  buffer_.clear();
  start_ = 0;
  offset_ = 0;
  atEnd_ = true;
  maxBytes_ = maxBytes;
  pause_ = std::move(pause);
  status_ = file_.Open(path);
  if (status_ != FileReadStatus::Ok) return status_;
  const std::int64_t size = file_.Size();
  if (size < 0) return status_ = FileReadStatus::Failed;
  if (static_cast<std::uint64_t>(size) > maxBytes) return status_ = FileReadStatus::TooLarge;
  atEnd_ = false;
  return status_;
}

bool RegularFileLines::Fill() {
  if (atEnd_) return false;
  constexpr std::size_t kBlock = 64 * 1024;
  // What was handed out already goes; the line being read moves to the front.
  buffer_.erase(0, start_);
  start_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + kBlock);
  const std::int64_t n = file_.ReadAt(offset_, buffer_.data() + kept, kBlock);
  buffer_.resize(kept + static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
  if (n <= 0) {
    atEnd_ = true;
    if (n < 0) status_ = FileReadStatus::Failed;
    return false;
  }
  offset_ += n;
  // A file that grows while it is read may not grow past the bound either.
  if (static_cast<std::uint64_t>(offset_) > maxBytes_) {
    atEnd_ = true;
    status_ = FileReadStatus::TooLarge;
    buffer_.clear();
    return false;
  }
  if (pause_) pause_();
  return true;
}

std::optional<std::string_view> RegularFileLines::Next() {
  for (;;) {
    if (status_ != FileReadStatus::Ok) return std::nullopt;
    const std::size_t end = buffer_.find_first_of("\r\n", start_);
    // A CR that ends the block may be the first half of a CR LF: look at the next byte first.
    const bool needMore = end == std::string::npos || (buffer_[end] == '\r' && end + 1 == buffer_.size());
    if (needMore && !atEnd_) {
      Fill();
      continue;
    }
    if (end == std::string::npos) {
      if (start_ >= buffer_.size()) return std::nullopt;
      const std::string_view line = std::string_view(buffer_).substr(start_);
      start_ = buffer_.size();
      return line;
    }
    const std::string_view line = std::string_view(buffer_).substr(start_, end - start_);
    start_ = end + 1;
    if (buffer_[end] == '\r' && start_ < buffer_.size() && buffer_[start_] == '\n') ++start_;
    return line;
  }
}

}  // namespace sv
