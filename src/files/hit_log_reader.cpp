#include "files/hit_log_reader.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "core/records.h"
#include "platform/number_format.h"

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

template <typename T>
bool ReadInt(std::string_view text, T& out) {
  if (text.empty()) return false;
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
  if (whole < 0 || whole > 100'000'000) return std::nullopt;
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

bool ParseFreq(std::string_view text, std::int32_t& freq) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
      std::count(text.begin(), text.end(), '.') > 1)
    return false;
  freq = MhzTextToFreq(text);
  return true;
}

}  // namespace

bool IsHitLogHeader(std::string_view line) { return line.starts_with("start,duration_s,"); }

std::optional<LoggedHit> ParseHitLogLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto fields = SplitCsv(line);
  // Logs from before recordings have no audio field.
  if (!fields || fields->size() < 7 || fields->size() > 8) return std::nullopt;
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
  if (f.size() == 8) hit.audio = f[7];
  return hit;
}

HitLogReader::Slice HitLogReader::Read(std::size_t maxBytes) {
  Slice slice;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  if (ec) return slice;  // not there (yet): Logging may be off
  if (size < offset_) {
    offset_ = 0;
    damaged_ = 0;
    slice.restarted = true;
  }
  if (size == offset_) return slice;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return slice;
  in.seekg(static_cast<std::streamoff>(offset_));
  const std::uint64_t left = size - offset_;
  // The slice size is a hint: a slice ends on a line end, so it grows until it holds one, up to
  // a line length no log line comes near.
  constexpr std::size_t kLongestLine = 64 * 1024;
  std::size_t want = std::max<std::size_t>(maxBytes, 1);
  std::string buffer;
  for (;;) {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(left - buffer.size(), want - buffer.size()));
    const std::size_t had = buffer.size();
    buffer.resize(had + take);
    in.read(buffer.data() + had, static_cast<std::streamsize>(take));
    buffer.resize(had + static_cast<std::size_t>(in.gcount()));
    if (buffer.size() == had || buffer.find('\n', had) != std::string::npos || buffer.size() >= left ||
        buffer.size() >= kLongestLine)
      break;
    want = std::min(want * 2, kLongestLine);
  }

  std::size_t pos = 0;
  for (;;) {
    const auto end = buffer.find('\n', pos);
    if (end == std::string::npos) break;
    const std::string_view line(buffer.data() + pos, end - pos);
    pos = end + 1;
    if (line.empty() || line == "\r" || IsHitLogHeader(line)) continue;
    if (auto hit = ParseHitLogLine(line))
      slice.hits.push_back(std::move(*hit));
    else
      ++damaged_;
  }
  // A line longer than any the log writes would never end in a slice: count it and pass it.
  if (pos == 0 && buffer.size() >= kLongestLine) {
    ++damaged_;
    pos = buffer.size();
  }
  offset_ += pos;
  slice.more = offset_ < size && pos > 0;
  return slice;
}

}  // namespace sv
