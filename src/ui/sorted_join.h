#pragma once
// Rows joining a sorted table a run at a time. Merging each run into the rows shown at once costs
// the whole table per run, which over a long log grows with the square of its length; the runs
// wait instead, and are merged with the table in one pass, a bounded number of rows per step, so
// no step holds the event loop for long and each row takes part in a few merges only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace sv {

class SortedJoin {
 public:
  // The table's order: a strict total order of row numbers.
  using Before = std::function<bool(std::uint32_t, std::uint32_t)>;

  // A run of rows, in the table's order, to join.
  void AddRun(std::vector<std::uint32_t> run);
  // Rows in runs that no merge has taken yet.
  std::size_t Waiting() const { return waitingRows_; }
  bool Merging() const { return merging_; }
  bool Idle() const { return !merging_ && runs_.empty(); }

  // Starts merging `table` with every run waiting. `table` must stay as it is until the merge is
  // done: runs added meanwhile wait for the next one.
  void Start(const std::deque<std::uint32_t>& table, Before before);
  // Merges up to `rows` more rows; true when the merge is done and Take gives the new table.
  bool Step(std::size_t rows);
  // The merged table and the rows it gained.
  std::deque<std::uint32_t> Take(std::vector<std::uint32_t>& joined);
  // Drops every run and the merge under way, as a table built afresh does.
  void Clear();

 private:
  struct Cursor {
    std::size_t source;  // 0: the table, then the merge's runs
    std::size_t at;
  };
  std::uint32_t RowAt(const Cursor& c) const;
  std::size_t SourceSize(std::size_t source) const;

  std::vector<std::vector<std::uint32_t>> runs_;
  std::size_t waitingRows_ = 0;
  bool merging_ = false;
  const std::deque<std::uint32_t>* table_ = nullptr;
  std::vector<std::vector<std::uint32_t>> merged_;  // the runs the merge takes
  std::vector<Cursor> heap_;
  Before before_;
  std::deque<std::uint32_t> result_;
};

}  // namespace sv
