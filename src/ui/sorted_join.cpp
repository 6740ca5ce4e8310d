/*
 * Merges a sorted table and several sorted runs through a heap holding one cursor for each source
 * with rows left. Start takes the waiting runs, Step moves the earliest rows to result_, and Take
 * hands the result over.
 */
#include "ui/sorted_join.h"

#include <algorithm>

namespace sv {

void SortedJoin::AddRun(std::vector<std::uint32_t> run) {
  if (run.empty()) return;
  waitingRows_ += run.size();
  runs_.push_back(std::move(run));
}

std::uint32_t SortedJoin::RowAt(const Cursor& c) const {
  // Source 0 is the table, so source 1 is merged_[0].
  return c.source == 0 ? (*table_)[c.at] : merged_[c.source - 1][c.at];
}

std::size_t SortedJoin::SourceSize(std::size_t source) const {
  return source == 0 ? table_->size() : merged_[source - 1].size();
}

// Call it only when no merge is under way, since merged_ and result_ are replaced.
void SortedJoin::Start(const std::deque<std::uint32_t>& table, Before before) {
  table_ = &table;
  before_ = std::move(before);
  merged_ = std::move(runs_);
  runs_.clear();
  waitingRows_ = 0;
  result_.clear();
  heap_.clear();
  for (std::size_t source = 0; source <= merged_.size(); ++source)
    if (SourceSize(source) > 0) heap_.push_back({source, 0});
  // A min-heap on each source's next row: the heap's comparison is "comes later".
  auto later = [this](const Cursor& a, const Cursor& b) { return before_(RowAt(b), RowAt(a)); };
  std::make_heap(heap_.begin(), heap_.end(), later);
  merging_ = true;
}

// With table {1, 4}, run {2} and ascending order, Step(2) yields 1 and 2 and returns false; the
// next step yields 4 and returns true.
bool SortedJoin::Step(std::size_t rows) {
  if (!merging_) return false;
  auto later = [this](const Cursor& a, const Cursor& b) { return before_(RowAt(b), RowAt(a)); };
  for (; rows > 0 && !heap_.empty(); --rows) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    // pop_heap has put the earliest cursor last, outside the heap, so it can be advanced without
    // breaking the heap's order.
    Cursor& next = heap_.back();
    result_.push_back(RowAt(next));
    if (++next.at < SourceSize(next.source))
      std::push_heap(heap_.begin(), heap_.end(), later);
    else
      heap_.pop_back();
  }
  return heap_.empty();
}

std::deque<std::uint32_t> SortedJoin::Take(std::vector<std::uint32_t>& joined) {
  joined.clear();
  // The gained rows come run after run, not in table order.
  for (const auto& run : merged_) joined.insert(joined.end(), run.begin(), run.end());
  merged_.clear();
  merging_ = false;
  table_ = nullptr;
  return std::move(result_);
}

void SortedJoin::Clear() {
  runs_.clear();
  waitingRows_ = 0;
  merged_.clear();
  heap_.clear();
  result_.clear();
  merging_ = false;
  table_ = nullptr;
}

}  // namespace sv
