#pragma once
// The file-system steps of a save, one call each, so a test can make any one of them fail.
// The new text goes into a fresh file beside the target, reaches the disk, and only then is
// renamed over the target: the target is always either the old file or the new one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sv {

class SaveSteps {
 public:
  virtual ~SaveSteps() = default;

  struct OldFile {
    bool exists = false;
    std::optional<std::string> text;  // nullopt: there, but it could not be read
  };
  virtual OldFile ReadOld(const std::filesystem::path& target);

  // A new file in the target's folder; -1 when none can be made. `created` is its name, or
  // empty while the file has none (it is then named by NameTemp right before the rename), so
  // a run killed while writing leaves nothing behind.
  virtual int CreateTemp(const std::filesystem::path& target, std::filesystem::path& created);
  virtual bool NameTemp(int fd, const std::filesystem::path& target, std::filesystem::path& created);
  virtual bool Write(int fd, std::string_view text);
  virtual bool Sync(int fd);
  virtual bool Close(int fd);
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual void Remove(const std::filesystem::path& path);
  virtual void SyncFolder(const std::filesystem::path& folder);
};

// A target that is a symbolic link stays one: the file it points to is the one replaced.
std::filesystem::path ReplacedTarget(const std::filesystem::path& path);

// The steps after the new text is known: a fresh file beside the target, written and synced,
// renamed over the target, then the folder synced. False when a step fails, or when the target is
// there and is not a regular file; the fresh file is then removed and the target is as it was.
bool ReplaceFileText(SaveSteps& steps, const std::filesystem::path& target, std::string_view text);

}  // namespace sv
