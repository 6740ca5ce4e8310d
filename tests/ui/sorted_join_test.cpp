// Runs of rows joining a sorted table in steps: whatever the step, the table comes out as one
// sort of all its rows, and runs that come while a merge is under way wait for the next.

#include "ui/sorted_join.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace sv::testing {
namespace {

// Rows ordered by a key that repeats, ties broken by the row's number, as the Hits window does.
struct Keys {
  std::vector<int> key;
  bool operator()(std::uint32_t a, std::uint32_t b) const {
    return key[a] != key[b] ? key[a] < key[b] : a > b;
  }
};

std::vector<std::uint32_t> Sorted(std::vector<std::uint32_t> rows, const Keys& keys) {
  std::sort(rows.begin(), rows.end(), keys);
  return rows;
}

TEST(SortedJoin, AnyStepGivesTheOrderOfOneSort) {
  std::mt19937 random(3);
  Keys keys;
  for (int i = 0; i < 300; ++i) keys.key.push_back(static_cast<int>(random() % 25));
  std::vector<std::uint32_t> all(300);
  for (std::uint32_t i = 0; i < 300; ++i) all[i] = i;
  // The table: the first 100 rows; then runs of 1, 49 and 150 (one of them empty).
  const std::vector<std::uint32_t> first(all.begin(), all.begin() + 100);
  for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
    SCOPED_TRACE(step);
    std::deque<std::uint32_t> table;
    for (std::uint32_t r : Sorted(first, keys)) table.push_back(r);
    SortedJoin join;
    join.AddRun(Sorted({all.begin() + 100, all.begin() + 101}, keys));
    join.AddRun({});
    join.AddRun(Sorted({all.begin() + 101, all.begin() + 150}, keys));
    join.AddRun(Sorted({all.begin() + 150, all.end()}, keys));
    EXPECT_EQ(join.Waiting(), 200u);
    join.Start(table, keys);
    EXPECT_EQ(join.Waiting(), 0u);
    std::size_t steps = 0;
    while (!join.Step(step)) ++steps;
    EXPECT_EQ(steps, (300 + step - 1) / step - 1) << "each step merges its rows, the last what is left";
    std::vector<std::uint32_t> joined;
    const std::deque<std::uint32_t> merged = join.Take(joined);
    EXPECT_EQ(std::vector<std::uint32_t>(merged.begin(), merged.end()), Sorted(all, keys));
    EXPECT_EQ(Sorted(joined, keys), Sorted({all.begin() + 100, all.end()}, keys));
    EXPECT_TRUE(join.Idle());
  }
}

TEST(SortedJoin, ARunAddedDuringAMergeWaitsForTheNext) {
  Keys keys{{5, 1, 4, 2, 3, 0}};
  std::deque<std::uint32_t> table{1, 3};  // keys 1, 2
  SortedJoin join;
  join.AddRun({4, 0});  // keys 3, 5
  join.Start(table, keys);
  EXPECT_FALSE(join.Step(1));
  join.AddRun({5, 2});  // keys 0, 4
  EXPECT_EQ(join.Waiting(), 2u);
  EXPECT_FALSE(join.Idle());
  EXPECT_TRUE(join.Step(10));
  std::vector<std::uint32_t> joined;
  table = join.Take(joined);
  EXPECT_EQ(std::vector<std::uint32_t>(table.begin(), table.end()), (std::vector<std::uint32_t>{1, 3, 4, 0}));
  EXPECT_FALSE(join.Idle());
  join.Start(table, keys);
  EXPECT_TRUE(join.Step(100));
  table = join.Take(joined);
  EXPECT_EQ(std::vector<std::uint32_t>(table.begin(), table.end()), (std::vector<std::uint32_t>{5, 1, 3, 4, 2, 0}));
  EXPECT_EQ(joined, (std::vector<std::uint32_t>{5, 2}));

  join.AddRun({1});
  join.Start(table, keys);
  join.Clear();
  EXPECT_TRUE(join.Idle());
  EXPECT_EQ(join.Waiting(), 0u);
}

}  // namespace
}  // namespace sv::testing
