#include "files/hit_log_reader.h"

#include <algorithm>
#include <charconv>

#include "core/records.h"
#include "platform/number_format.h"
#include "platform/regular_file.h"

namespace sv {

namespace {

// Splits one CSV line (RFC 4180 quoting, as the log writes it); nothing for an unbalanced quote.
std::optional<std::vector<std::string>> SplitCsv(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// Digits only: the log writes no signs, and from_chars would take "-0" for a 0.
template <typename T>
bool ReadInt(std::string_view text, T& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

// "2026-12-16T14:30:05+01:00" (or "Z"): the local date-time written before the offset.
std::optional<DateTime> ParseStart(std::string_view text) {
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!ReadInt(text.substr(0, 4), y) || !ReadInt(text.substr(5, 2), mo) || !ReadInt(text.substr(8, 2), d) ||
      !ReadInt(text.substr(11, 2), h) || !ReadInt(text.substr(14, 2), mi) || !ReadInt(text.substr(17, 2), s))
    return std::nullopt;
  const std::string_view zone = text.substr(19);
  const bool offset = zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':';
  if (zone != "Z" && !offset) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(mo)},
                                         std::chrono::day{static_cast<unsigned>(d)}};
  if (!date.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  return DateTime{std::chrono::local_days{date}} + std::chrono::hours{h} + std::chrono::minutes{mi} +
         std::chrono::seconds{s};
}

// "3.0": tenths of a second as the log writes them.
std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text) {
  const auto dot = text.find('.');
  std::int64_t whole = 0;
  int tenth = 0;
  if (dot == std::string_view::npos) {
    if (!ReadInt(text, whole)) return std::nullopt;
  } else if (!ReadInt(text.substr(0, dot), whole) || text.size() != dot + 2 || !ReadInt(text.substr(dot + 1), tenth)) {
    return std::nullopt;
  }
  if (whole > 100'000'000) return std::nullopt;
  return std::chrono::milliseconds{whole * 1000 + tenth * 100};
}

std::optional<std::uint8_t> ParseMode(std::string_view text) {
  for (std::size_t m = 1; m < ModeNames.size(); ++m) {
    std::string_view name = ModeNames[m];
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name == text) return static_cast<std::uint8_t>(m);
  }
  if (text == "n/a") return 0;
  return std::nullopt;
}

// The highest frequency the program tunes, 9999.99999 MHz; the conversion saturates past it.
constexpr std::int32_t kHighestFreq = 999'999'999;

bool ParseFreq(std::string_view text, std::int32_t& freq) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
      std::count(text.begin(), text.end(), '.') > 1)
    return false;
  freq = MhzTextToFreq(text);
  return freq <= kHighestFreq;
}

}  // namespace

bool IsHitLogHeader(std::string_view line) { return line.starts_with("start,duration_s,"); }

std::optional<LoggedHit> ParseHitLogLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto fields = SplitCsv(line);
  if (!fields || fields->size() != 7) return std::nullopt;
  const auto& f = *fields;
  LoggedHit hit;
  const auto start = ParseStart(f[0]);
  const auto duration = ParseDuration(f[1]);
  const auto mode = ParseMode(f[4]);
  if (!start || !duration || !mode) return std::nullopt;
  if (!ReadInt(f[2], hit.channel) || hit.channel < 0 || hit.channel >= kChannelCount) return std::nullopt;
  if (!ParseFreq(f[3], hit.freq)) return std::nullopt;
  if (!ReadInt(f[5], hit.strongest) || hit.strongest < 0 || hit.strongest > 255) return std::nullopt;
  hit.start = *start;
  hit.duration = *duration;
  hit.mode = *mode;
  hit.service = f[6];
  return hit;
}

HitLogReader::Slice HitLogReader::Read(std::size_t maxBytes) {
  Slice slice;
  RegularFile file;
  if (file.Open(path_) != FileReadStatus::Ok) return slice;  // not there (yet): Logging may be off
  const std::int64_t size = file.Size();
  if (size < 0) return slice;
  const bool replaced = known_ && (file.Device() != device_ || file.Inode() != inode_);
  if (replaced || static_cast<std::uint64_t>(size) < offset_) {
    offset_ = 0;
    damaged_ = 0;
    afterCr_ = false;
    skipping_ = false;
    slice.restarted = true;
  }
  known_ = true;
  device_ = file.Device();
  inode_ = file.Inode();
  const auto end = static_cast<std::uint64_t>(size);
  if (end == offset_) return slice;

  // The slice size is a hint: a slice ends on a line end, so it grows until it holds one, up to
  // a line length no log line comes near.
  constexpr std::size_t kLongestLine = 64 * 1024;
  const std::uint64_t left = end - offset_;
  std::size_t want = std::max<std::size_t>(maxBytes, 1);
  std::string buffer;
  for (;;) {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(left - buffer.size(), want - buffer.size()));
    const std::size_t had = buffer.size();
    buffer.resize(had + take);
    const std::int64_t n = file.ReadAt(static_cast<std::int64_t>(offset_ + had), buffer.data() + had, take);
    buffer.resize(had + static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    if (buffer.size() == had || buffer.find_first_of("\r\n", had) != std::string::npos || buffer.size() >= left ||
        buffer.size() >= kLongestLine)
      break;
    want = std::min(std::max(want * 2, want + 1), kLongestLine);
  }

  std::size_t pos = TakeLines(buffer, slice);
  // A line longer than any the log writes would never end in a slice: count it once and pass it
  // to its end, however many slices that takes.
  if (buffer.size() - pos >= kLongestLine || (skipping_ && pos < buffer.size())) {
    if (!skipping_) ++damaged_;
    skipping_ = true;
    pos = buffer.size();
  }
  offset_ += pos;
  slice.more = offset_ < end && pos > 0;
  return slice;
}

std::size_t HitLogReader::TakeLines(std::string_view buffer, Slice& slice) {
  std::size_t pos = 0;
  if (afterCr_ && !buffer.empty()) {
    afterCr_ = false;
    if (buffer[0] == '\n') pos = 1;
  }
  for (;;) {
    const auto end = buffer.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) return pos;
    const std::string_view line = buffer.substr(pos, end - pos);
    pos = end + 1;
    if (buffer[end] == '\r') {
      if (pos < buffer.size() && buffer[pos] == '\n')
        ++pos;
      else if (pos == buffer.size())
        afterCr_ = true;
    }
    if (skipping_) {
      // The end of the long line: what it held is not a hit.
      skipping_ = false;
      continue;
    }
    if (line.empty() || IsHitLogHeader(line)) continue;
    if (auto hit = ParseHitLogLine(line))
      slice.hits.push_back(std::move(*hit));
    else
      ++damaged_;
  }
}

}  // namespace sv
