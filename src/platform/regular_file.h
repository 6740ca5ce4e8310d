#pragma once
// Files the program reads (frequency files, the service database, the configuration) must be
// regular files. A name may point at a FIFO, a terminal or a device such as /dev/zero: opening
// one of those can block for ever, and reading one never ends. The open here never blocks, and
// anything but a regular file is refused before a byte is read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace sv {

enum class FileReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };

struct FileText {
  FileReadStatus status = FileReadStatus::Failed;
  std::string text;
  // Device and inode of the file read: the same file under two names is still the same file.
  std::uint64_t device = 0, inode = 0;
};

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
  // Reads up to size bytes at offset; the count read, short at the end of the file, -1 on error.
  std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t size) const;

 private:
  int fd_ = -1;
  std::uint64_t device_ = 0, inode_ = 0;
  friend FileText ReadRegularFile(const std::filesystem::path&, std::size_t, const std::function<void()>&);
};

}  // namespace sv
