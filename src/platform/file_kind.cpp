#include "platform/file_kind.h"

#include <sys/stat.h>

namespace sv {

FileKind KindOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return FileKind::DanglingLink;
    return FileKind::Missing;
  }
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  if (S_ISFIFO(st.st_mode)) return FileKind::Fifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::Device;
  if (S_ISSOCK(st.st_mode)) return FileKind::Socket;
  return FileKind::Other;
}

std::string FileKindText(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "missing";
    case FileKind::Regular: return "a regular file";
    case FileKind::Directory: return "a directory";
    case FileKind::Fifo: return "a FIFO";
    case FileKind::Device: return "a device";
    case FileKind::Socket: return "a socket";
    case FileKind::DanglingLink: return "a dangling link";
    case FileKind::Other: break;
  }
  return "not a regular file";
}

std::string WriteTargetProblem(const std::filesystem::path& target) {
  const FileKind kind = KindOf(target);
  if (kind == FileKind::Missing || kind == FileKind::Regular) return {};
  if (kind == FileKind::Other) return "it is not a regular file";
  return "it is " + FileKindText(kind) + ", not a regular file";
}

}  // namespace sv
