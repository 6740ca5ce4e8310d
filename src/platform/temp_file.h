#pragma once
// The temporary file a save writes before it replaces its target in one rename. A run killed in
// the middle of a save must leave nothing behind: the file is made without a name (O_TMPFILE)
// where the file system allows, and gets one only for the moment before the rename. Where it
// must be named from the start, its name carries the writer's process id, and the next save of
// the same target removes those whose process has ended.

#include <filesystem>

namespace sv {

// Creates the temporary file in the target's folder, open for writing; -1 when none can be made.
// `name` is left empty for a file without a name, else set to the file's name.
int CreateTempBeside(const std::filesystem::path& target, std::filesystem::path& name);

// Gives a file without a name its name beside the target, right before the rename; a named file
// keeps its own. False when no name can be given.
bool NameTempBeside(int fd, const std::filesystem::path& target, std::filesystem::path& name);

// Removes the temporary files of target that writers no longer running have left: those named
// with the id of a process that has ended, and those of the older naming (without a process id)
// untouched for ten minutes, longer than any save takes.
void RemoveStaleTemps(const std::filesystem::path& target);

}  // namespace sv
