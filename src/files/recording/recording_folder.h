#pragma once
// Keeping the recordings folder in order: temporaries that a killed run left behind, and the
// limits on how long and how much is kept. Run on the recording worker (they touch the disk).

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace sv {

// Removes the temporaries whose writer is no longer running (or that nobody has written to for
// longer than any file lasts): a killed run's file has no row in the hit log to name it, and
// its tail may not be readable. The number removed.
int RemoveLeftTemps(const std::filesystem::path& folder, std::chrono::minutes longestFile);

struct RetentionLimits {
  int keepDays = 30;
  std::uint64_t keepBytes = std::uint64_t{2048} << 20;
};

struct RetentionResult {
  int removed = 0;
  std::uint64_t bytesLeft = 0;
};

// Removes recordings older than keepDays, then the oldest until the rest fit in keepBytes, and
// day folders left empty. `now` is the file clock's, for the tests.
RetentionResult ApplyRetention(const std::filesystem::path& folder, const RetentionLimits& limits,
                               std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

// Whether a file name is one of the recordings' (by its extension).
bool IsRecordingFile(const std::filesystem::path& file);

}  // namespace sv
