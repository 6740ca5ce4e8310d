/*
 * Cleans up a two-level tree: the recordings folder and the day folders that DayFolders picks out
 * of it. One pass deletes abandoned temporaries, the other deletes recordings by age and then by
 * total size. Their name tests don't overlap, so retention neither counts nor deletes a temporary.
 */
#include "files/recording/recording_folder.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "files/recording/recording_names.h"

namespace sv {

namespace fs = std::filesystem;

namespace {

// Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does but
// belongs to another user.
bool WriterRunning(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// The day folders ("YYYY-MM-DD") directly in the recordings folder.
std::vector<fs::path> DayFolders(const fs::path& folder) {
  std::vector<fs::path> days;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // is_directory follows links, so links need their own test, or the cleanup would delete files
    // outside this tree.
    if (name.size() == 10 && name[4] == '-' && name[7] == '-' && it->is_directory(ec) && !it->is_symlink(ec))
      days.push_back(it->path());
  }
  return days;
}

}  // namespace

bool IsRecordingFile(const fs::path& file) {
  const auto ext = file.extension();
  const std::string name = file.filename().string();
  return !name.starts_with('.') && (ext == ".opus" || ext == ".flac" || ext == ".wav");
}

int RemoveLeftTemps(const fs::path& folder, std::chrono::minutes longestFile) {
  int removed = 0;
  const auto now = fs::file_time_type::clock::now();
  for (const auto& day : DayFolders(folder)) {
    std::error_code ec;
    for (fs::directory_iterator it(day, ec), end; !ec && it != end; it.increment(ec)) {
      const auto pid = RecordingTempWriter(it->path().filename().string());
      if (!pid || !it->is_regular_file(ec)) continue;
      const auto written = it->last_write_time(ec);
      // A dead writer's process id may since belong to another process, which would keep the file
      // for good. With a longest file of 60 minutes, a temporary untouched for over 70 goes even
      // so.
      const bool idle = !ec && now - written > longestFile + std::chrono::minutes{10};
      if ((!WriterRunning(*pid) || idle) && fs::remove(it->path(), ec)) ++removed;
    }
  }
  return removed;
}

RetentionResult ApplyRetention(const fs::path& folder, const RetentionLimits& limits, fs::file_time_type now) {
  struct Entry {
    fs::path path;
    fs::file_time_type written;
    std::uint64_t size;
  };
  std::vector<Entry> files;
  const auto days = DayFolders(folder);
  for (const auto& day : days) {
    std::error_code ec;
    for (fs::directory_iterator it(day, ec), end; !ec && it != end; it.increment(ec)) {
      if (!IsRecordingFile(it->path()) || !it->is_regular_file(ec)) continue;
      const auto written = it->last_write_time(ec);
      const auto size = it->file_size(ec);
      if (!ec) files.push_back({it->path(), written, size});
    }
  }
  std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) {
    return a.written != b.written ? a.written < b.written : a.path < b.path;
  });
  std::uint64_t total = 0;
  for (const auto& f : files) total += f.size;
  RetentionResult result;
  const auto oldest = now - std::chrono::hours{24} * limits.keepDays;
  for (const auto& f : files) {
    // Files run oldest first, so once one is young enough and the total fits, the rest stay. With
    // 100 bytes allowed and recent files of 50, 40 and 30, the first goes and 70 remain.
    if (f.written >= oldest && total <= limits.keepBytes) break;
    std::error_code ec;
    if (fs::remove(f.path, ec)) {
      ++result.removed;
      total -= f.size;
    }
  }
  for (const auto& day : days) {
    std::error_code ec;
    // A temporary makes its folder count as not empty, so a day with a file under way stays.
    if (fs::is_empty(day, ec) && !ec) fs::remove(day, ec);
  }
  result.bytesLeft = total;
  return result;
}

}  // namespace sv
