#pragma once
// Files the program reads (frequency files, the service database, the configuration) must be
// regular files. A name may point at a FIFO, a terminal or a device such as /dev/zero: opening
// one of those can block for ever, and reading one never ends. The open here never blocks, and
// anything but a regular file is refused before a byte is read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct stat;

namespace sv {

enum class FileReadStatus { Ok, Missing, NoPermission, NotRegular, TooLarge, Failed };

// Why a file was not read, in a few words for the log ("missing", "permission denied"...).
std::string FileStatusReason(FileReadStatus status);

struct FileText {
  FileReadStatus status = FileReadStatus::Failed;
  std::string text;
  // Device and inode of the file read: the same file under two names is still the same file.
  std::uint64_t device = 0, inode = 0;
};

// Opens `path` with the open(2) `flags` given (O_RDONLY, or O_WRONLY | O_APPEND | O_CREAT, with
// `mode` for a file it creates) without ever blocking, and keeps the descriptor only when it is a
// regular file, put back into blocking mode. Returns the descriptor, or -1 with the status (and
// errno for Failed); `info` receives the file's status.
int OpenRegularFile(const std::filesystem::path& path, int flags, FileReadStatus& status, struct stat* info = nullptr,
                    unsigned mode = 0644);

// The whole of a regular file of at most maxBytes bytes. `pause`, when given, runs between
// the blocks of a long read (a file on a slow disk), so that the caller can end the run.
FileText ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                         const std::function<void()>& pause = {});

// A regular file open for reads at byte positions.
class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  FileReadStatus Open(const std::filesystem::path& path);
  std::int64_t Size() const;
  std::uint64_t Device() const { return device_; }
  std::uint64_t Inode() const { return inode_; }
  // Reads up to size bytes at offset; the count read, short at the end of the file, -1 on error.
  std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t size) const;

 private:
  int fd_ = -1;
  std::uint64_t device_ = 0, inode_ = 0;
  friend FileText ReadRegularFile(const std::filesystem::path&, std::size_t, const std::function<void()>&);
  friend class RegularFileLines;
};

// A regular file of at most maxBytes bytes read one line at a time: what it holds in memory is a
// block and the line being read, never the whole file.
class RegularFileLines {
 public:
  // `pause`, when given, runs between the blocks read (see ReadRegularFile).
  FileReadStatus Open(const std::filesystem::path& path, std::size_t maxBytes, std::function<void()> pause = {});
  std::uint64_t Device() const { return file_.device_; }
  std::uint64_t Inode() const { return file_.inode_; }
  // The next line without its end (CR, LF or CR LF), valid until the next call; nullopt at the
  // end of the file, and once a read fails or the file has grown past the bound (Status says).
  std::optional<std::string_view> Next();
  FileReadStatus Status() const { return status_; }

 private:
  // Reads the next block behind what is left of the buffer; false at the end or on failure.
  bool Fill();

  RegularFile file_;
  FileReadStatus status_ = FileReadStatus::Failed;
  std::function<void()> pause_;
  std::size_t maxBytes_ = 0;
  std::string buffer_;
  std::size_t start_ = 0;
  std::int64_t offset_ = 0;
  bool atEnd_ = true;
};

}  // namespace sv
