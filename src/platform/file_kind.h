#pragma once
// What a name leads to, after its symbolic links: the writers and readers of the program's own
// files accept only a regular file, and when they refuse a name they say what is there instead.

#include <filesystem>
#include <string>

namespace sv {

enum class FileKind { Missing, Regular, Directory, Fifo, Device, Socket, DanglingLink, Other };

FileKind KindOf(const std::filesystem::path& path);

// "a FIFO", "a device", "a directory", "a dangling link", ... for a message that names what
// stands where a regular file should be.
std::string FileKindText(FileKind kind);

// Empty when `target` may be replaced or appended to: it is missing or a regular file. Otherwise
// why not, in a few words ("it is a FIFO, not a regular file"). A missing file behind a dangling
// link is refused too: the write would land wherever the link happens to point.
std::string WriteTargetProblem(const std::filesystem::path& target);

}  // namespace sv
