#pragma once
// Hits per channel per hour of every row the Hits window holds, counted as the rows come: the
// chart is then drawn from a day's counts, never from a walk over a week of rows.

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/records.h"
#include "platform/date_time.h"

namespace sv {

// Hits per channel per hour: the 24 hours up to the current one, busiest channels first.
struct ActivityChart {
  static constexpr int kHours = 24;
  static constexpr std::size_t kMaxRows = 12;
  struct Row {
    int channel = 0;
    std::int32_t freq = 0;  // of the channel's latest hit
    std::array<int, kHours> counts{};
    int total = 0;
  };
  DateTime firstHour;  // the start of column 0
  std::vector<Row> rows;
  int busiest = 0;  // the largest count of a cell
};

class HitActivity {
 public:
  // Rows are added in the order they are held; of two hits of the same moment the first added
  // gives the channel's frequency.
  void Add(DateTime start, int channel, std::int32_t freq);
  void Clear() { hours_.clear(); }
  // The chart of the 24 hours that end with the hour of `now`.
  ActivityChart Chart(DateTime now) const;

 private:
  struct Cell {
    int count = 0;
    DateTime latest;
    std::int32_t freq = 0;
  };
  // By hour since the epoch of the local clock, then by channel.
  std::map<std::int64_t, std::unordered_map<int, Cell>> hours_;
};

}  // namespace sv
