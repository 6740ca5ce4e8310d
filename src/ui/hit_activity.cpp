/*
 * Tallies hits into cells by the hour they started and by channel, then builds a 24-hour chart
 * from those cells alone. Add must run once per hit, since it cannot recognise a repeat. Chart
 * changes nothing, and old hours stay held until Clear.
 */
#include "ui/hit_activity.h"

#include <algorithm>

namespace sv {
namespace {

std::int64_t HourNumber(DateTime t) { return std::chrono::floor<std::chrono::hours>(t).time_since_epoch().count(); }

}  // namespace

void HitActivity::Add(DateTime start, int channel, std::int32_t freq) {
  // Out-of-range channels count at the nearest end, which lets Chart index its arrays unchecked.
  Cell& cell = hours_[HourNumber(start)][std::clamp(channel, 0, kChannelCount - 1)];
  if (cell.count == 0 || start > cell.latest) {
    cell.latest = start;
    cell.freq = freq;
  }
  ++cell.count;
}

ActivityChart HitActivity::Chart(DateTime now) const {
  ActivityChart chart;
  // At 14:20, column 0 starts at 15:00 yesterday and column 23 at 14:00 today.
  chart.firstHour = std::chrono::floor<std::chrono::hours>(now) - std::chrono::hours{ActivityChart::kHours - 1};
  const std::int64_t first = HourNumber(chart.firstHour);
  std::array<ActivityChart::Row, kChannelCount> all{};
  std::array<DateTime, kChannelCount> latest{};
  for (auto it = hours_.lower_bound(first); it != hours_.end() && it->first < first + ActivityChart::kHours; ++it) {
    const auto hour = static_cast<std::size_t>(it->first - first);
    for (const auto& [channel, cell] : it->second) {
      auto& row = all[static_cast<std::size_t>(channel)];
      row.counts[hour] += cell.count;
      row.total += cell.count;
      if (cell.latest >= latest[static_cast<std::size_t>(channel)]) {
        latest[static_cast<std::size_t>(channel)] = cell.latest;
        row.freq = cell.freq;
      }
    }
  }
  for (int c = 0; c < kChannelCount; ++c) {
    auto& row = all[static_cast<std::size_t>(c)];
    row.channel = c;
    if (row.total > 0) chart.rows.push_back(row);
  }
  // Rows arrive in channel order, so equal totals keep the lower channel first, also at the cut to
  // twelve.
  std::stable_sort(chart.rows.begin(), chart.rows.end(), [](const auto& a, const auto& b) { return a.total > b.total; });
  if (chart.rows.size() > ActivityChart::kMaxRows) chart.rows.resize(ActivityChart::kMaxRows);
  for (const auto& row : chart.rows)
    chart.busiest = std::max(chart.busiest, *std::max_element(row.counts.begin(), row.counts.end()));
  return chart;
}

}  // namespace sv
