/*
 * Turns a hit into a relative file name, and such a name back into a path under the recordings
 * folder. RecordingPath checks a name twice, first as text and then with symbolic links resolved.
 * The temporary's name is built by one function and parsed by another, so a change to its form has
 * to be made in both.
 */
#include "files/recording/recording_names.h"

#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

namespace sv {

namespace {

constexpr std::string_view kTempEnd = ".part";

// "YYYYMMDDTHHMMSS+HHMM", the basic form of ISO 8601: no colons.
std::string CompactTime(DateTime start, int offsetMinutes) {
  const auto day = std::chrono::floor<std::chrono::days>(start);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(start - day)};
  // The sign is printed on its own, so hours and minutes come from the absolute value: -210 gives
  // "-0330". The offset is only written down, not applied to the time.
  const int offset = std::abs(offsetMinutes);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}{}{:02}{:02}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count(), offsetMinutes < 0 ? '-' : '+', offset / 60,
                     offset % 60);
}

}  // namespace

std::string RecordingName(DateTime start, int utcOffsetMinutes, int channel, std::int64_t freqHz,
                          RecordingFormat format, int part) {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(start)};
  // Megahertz to five places, as the hit log writes them.
  const std::int64_t tens = (freqHz + 5) / 10;
  // The frequency is rounded to the nearest 10 Hz: 155006255 Hz becomes 15500626 tens, split into
  // 155 and 626, and zero padding makes that 155.00626.
  const std::string name = fmt::format("{}_ch{:03}_{}.{:05}", CompactTime(start, utcOffsetMinutes), channel,
                                       tens / 100'000, tens % 100'000);
  // The day comes from the hit's start, so a part begun after midnight still lands beside the
  // first when it is given the same start.
  return fmt::format("{:04}-{:02}-{:02}/{}{}.{}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()), name, part > 1 ? fmt::format("_{}", part) : "",
                     RecordingFormatName(format));
}

std::optional<std::filesystem::path> RecordingPath(const std::filesystem::path& folder, std::string_view name) {
  // With an empty folder the name would be resolved against the working directory.
  if (name.empty() || folder.empty() || name.size() > 1024) return std::nullopt;
  std::filesystem::path path = folder;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t slash = name.find('/', begin);
    const std::string_view part = name.substr(begin, slash == std::string_view::npos ? name.npos : slash - begin);
    // Only plain names: no root, no empty step, no "." or "..", no hidden file (temporaries are
    // hidden), nothing a Windows-written name would turn into a separator.
    if (part.empty() || part.front() == '.' || part.find_first_of(std::string_view("\\:\0", 3)) != part.npos)
      return std::nullopt;
    path /= std::string(part);
    if (slash == std::string_view::npos) break;
    begin = slash + 1;
  }
  // A symbolic link inside the folder could still lead out of it.
  std::error_code ec;
  // weakly_canonical resolves what exists and accepts a missing tail, so the name of a file not
  // yet made passes too. The folder is resolved as well, since it may itself be reached through a
  // link.
  const auto root = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return std::nullopt;
  const auto real = std::filesystem::weakly_canonical(path, ec);
  if (ec) return std::nullopt;
  const auto rel = real.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return path;
}

// The temporary sits in the final file's own folder, so the rename to the final name stays within
// one directory. For "x.opus" and process 4711 it is ".x.opus.4711.part".
std::filesystem::path RecordingTempPath(const std::filesystem::path& final, long pid) {
  return final.parent_path() / fmt::format(".{}.{}{}", final.filename().string(), pid, kTempEnd);
}

std::optional<long> RecordingTempWriter(std::string_view fileName) {
  if (!fileName.starts_with('.') || !fileName.ends_with(kTempEnd)) return std::nullopt;
  fileName.remove_suffix(kTempEnd.size());
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  long pid = 0;
  const auto digits = fileName.substr(dot + 1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // The whole tail must parse as one number. Zero and negative values are refused because kill()
  // takes them as process groups, not as a single process.
  if (ec != std::errc{} || end != digits.data() + digits.size() || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace sv
