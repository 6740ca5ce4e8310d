#include "files/hit_summary.h"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "core/records.h"
#include "files/hit_log_reader.h"
#include "platform/file_kind.h"
#include "platform/number_format.h"

namespace sv {

namespace {

struct ChannelSum {
  int channel = 0;
  int hits = 0;
  std::chrono::milliseconds held{0};
  DateTime last{};
  std::int32_t freq = 0;
  std::uint8_t mode = 0;
  std::string service;
};

std::string HeldText(std::chrono::milliseconds d) {
  const auto s = d.count() / 1000;
  return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

}  // namespace

HitSummary SummariseHitLog(const std::filesystem::path& log, int days, DateTime now) {
  HitSummary summary;
  switch (const FileKind kind = KindOf(log)) {
    case FileKind::Regular:
      break;
    case FileKind::Missing:
      summary.absence = "no hit log at " + log.string() + " (tick Logging to keep one)";
      return summary;
    default:
      summary.absence = "the hit log " + log.string() + " is " + FileKindText(kind) + ", not a regular file";
      return summary;
  }
  summary.found = true;
  const DateTime oldest = now - std::chrono::days{days};
  std::array<ChannelSum, kChannelCount> sums{};
  HitLogReader reader(log);
  int total = 0;
  for (bool more = true; more;) {
    auto slice = reader.Read(4 << 20);
    more = slice.more;
    for (const LoggedHit& hit : slice.hits) {
      if (hit.start < oldest) continue;
      ChannelSum& s = sums[static_cast<std::size_t>(hit.channel)];
      ++s.hits;
      ++total;
      s.held += hit.duration;
      if (hit.start >= s.last) {
        s.last = hit.start;
        s.freq = hit.freq;
        s.mode = hit.mode;
        s.service = hit.service;
      }
    }
  }
  std::vector<ChannelSum> heard;
  for (int c = 0; c < kChannelCount; ++c) {
    ChannelSum& s = sums[static_cast<std::size_t>(c)];
    s.channel = c;
    if (s.hits > 0) heard.push_back(std::move(s));
  }
  std::stable_sort(heard.begin(), heard.end(), [](const auto& a, const auto& b) { return a.hits > b.hits; });

  std::string& out = summary.text;
  out += fmt::format("{:<8}{:>11}  {:<5}{:>7}  {:>10}  {:<20} {}\n", "channel", "frequency", "mode", "hits", "time",
                     "last heard", "service");
  for (const ChannelSum& s : heard) {
    std::string mhz = FreqToMhzText(s.freq);
    while (mhz.size() > 1 && mhz[0] == '0' && mhz[1] != '.') mhz.erase(0, 1);
    std::string mode = ModeName(s.mode);
    while (!mode.empty() && mode.back() == ' ') mode.pop_back();
    out += fmt::format("{:03d}     {:>11}  {:<5}{:>7}  {:>10}  {:<20} {}\n", s.channel, mhz, mode, s.hits,
                       HeldText(s.held), FormatDateTime(s.last, "yyyy-mm-dd hh:nn:ss"), s.service);
  }
  out += fmt::format("{} hit{} on {} channel{} in {} day{}", total, total == 1 ? "" : "s", heard.size(),
                     heard.size() == 1 ? "" : "s", days, days == 1 ? "" : "s");
  if (reader.Damaged() > 0)
    out += fmt::format("; {} damaged line{} skipped", reader.Damaged(), reader.Damaged() == 1 ? "" : "s");
  out += '\n';
  return summary;
}

}  // namespace sv
