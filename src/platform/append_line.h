#pragma once
// Appending to a log file so that a crash or a power cut never leaves a broken line behind the
// lines already written: each line goes out in one write() on a file opened for appending, and a
// line the disk could take only part of is cut off again. Only a regular file is written: a FIFO
// or a device named as the log is refused without blocking.

#include <filesystem>
#include <string>

namespace sv {

// Appends `line` (which ends in a newline) to `file`, creating the file and its folders when
// missing; a new or empty file first gets `header` in the same write. Returns an empty text on
// success, else what went wrong, in a few words ("not a regular file" for a FIFO or a device, "a
// dangling link" for a link to nothing).
std::string AppendLine(const std::filesystem::path& file, const std::string& header, const std::string& line);

}  // namespace sv
