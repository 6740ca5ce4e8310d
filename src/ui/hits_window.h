#pragma once
// The Hits window: every hit of this run as it happens and, when the hit log exists, the hits it
// holds from the last days, newest first, with a text filter, a total line and an activity chart
// (hits per channel per hour over the last 24 hours). The log is read a slice at a time between
// yields, so the window is live while a long log loads, and then followed as lines are appended.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/app.h"
#include "core/mode_buttons.h"
#include "files/hit_log_reader.h"
#include "platform/forms/forms.h"
#include "ui/hit_activity.h"
#include "ui/sorted_join.h"

namespace sv {


enum class HitColumn { Start, Duration, Channel, Frequency, Mode, Strongest, Service, Recording };
inline constexpr std::array<const char*, 8> kHitColumnTitles = {"Start", "Duration", "Channel",  "Frequency",
                                                                "Mode",  "Strongest", "Service", "Recording"};

// A week of a busy scanner is millions of rows: a row is kept small, its service text held once
// for all the rows that share it.
struct HitRow {
  DateTime start;
  std::chrono::milliseconds duration{0};
  std::string_view service;  // into the window's own set of texts
  std::uint32_t serial = 0;  // this run's hit number; 0 for a line of the log
  std::int32_t freq = 0;
  std::int16_t channel = 0;
  std::uint8_t mode = 0;
  std::uint8_t strongest = 0;
  bool running = false;
};

// A hit of this run as the engine reports it: at its start, at each pass of the hold, at its end.
struct LiveHit {
  std::uint64_t serial = 0;
  DateTime start;
  std::chrono::milliseconds held{0};
  int channel = 0;
  std::int32_t freq = 0;
  std::uint8_t mode = 0;
  int strongest = 0;
  std::string service;
  std::string audio{};
};

class HitsWindow {
 public:
  // Listening to a hit selects the Manual button of `modes`; without them no button follows.
  explicit HitsWindow(App& app) : HitsWindow(app, NoWindows()) {}
  HitsWindow(App& app, ModeButtons& modes);
  HitsWindow(const HitsWindow&) = delete;
  HitsWindow& operator=(const HitsWindow&) = delete;

  // The log to read; empty means the default under $XDG_STATE_HOME.
  std::filesystem::path logPath;
  // How far back the log is read, in days.
  int days = 7;
  // Bytes of the log read in one slice.
  std::size_t sliceBytes = 1 << 20;

  // View > Hits: the first opening starts reading the log.
  void Open();
  void Close();

  void LiveHitChanged(const LiveHit& hit, bool ended);

  // What the Recording column shows of a row's recording (its length, or that it is missing);
  // set by the playback. Without it the column shows the file's name.
  std::function<std::string(const HitRow& row, std::string_view audio)> recordingText;
  // The row's recording, relative to the recordings folder; empty for none. Kept beside the rows
  // (few hits have one in a long log), not in each.
  std::string_view RowAudio(std::size_t viewRow) const { return AudioAt(view_[viewRow]); }

  // --- the table as the view shows it ---
  std::size_t RowCount() const { return view_.size(); }
  const HitRow& Row(std::size_t viewRow) const { return rows_[view_[viewRow]]; }
  std::string Cell(std::size_t viewRow, HitColumn column) const;
  void SortBy(HitColumn column, bool descending);
  HitColumn SortColumn() const { return sortColumn_; }
  // Double-click: tune to the hit, or in Manual recall the channel that still holds it. Scan and
  // Search end first, as the Manual button ends them.
  void Activate(std::size_t viewRow);
  // The row menu.
  void LockOutRow(std::size_t viewRow);
  void ClearLockouts();

  // --- the chart ---
  const ActivityChart& Chart();
  // A click on a cell shows only that channel's hits of that hour; the same click again, or a
  // click outside the cells, shows them all again.
  void ChartCellClicked(std::optional<std::size_t> row, int hour);
  bool CellFiltered() const { return cell_.has_value(); }

  bool Loading() const { return loading_; }
  std::size_t DamagedLines() const { return reader_ ? reader_->Damaged() : 0; }
  // One slice of the log (the timer's work); public for the benchmark and the tests.
  void ReadSlice();

  Window window{"Hits"};
  TextBox Filter{"HitFilter"};
  Label Total{"HitTotal"};
  Timer LoadTimer;
  // Tells the view that rows came, went or changed order.
  Notifier<> rowsChanged;
  // Tells the view that shown values changed (a held hit's duration), not which rows are shown.
  Notifier<> cellsChanged;
  // Tells the view the chart changed.
  Notifier<> chartChanged;

 private:
  bool Passes(const HitRow& row) const;
  std::string_view AudioAt(std::uint32_t index) const;
  bool Before(std::uint32_t a, std::uint32_t b) const;
  void Rebuild();
  void AddRows(std::size_t from);
  // Rows waiting to join the view: all of them now, or a slice's share of the merge.
  void JoinAll();
  bool StepJoin(bool logRead, std::size_t sliceRows);
  void FinishJoin();
  void CountShown(std::uint32_t row);
  std::string_view Intern(std::string text);
  void UpdateTotal();
  void Changed();
  void ShowLiveChanges();
  DateTime Oldest() const;
  std::filesystem::path LogFile() const;

  App& app_;
  ModeButtons& modes_;
  // A deque: growing never moves the rows already there, which for millions of rows is a pause.
  std::deque<HitRow> rows_;
  // Recordings: of this run's hits by serial, of the log's by their place in rows_ (which only a
  // replaced log, dropping every log row, changes).
  std::unordered_map<std::uint32_t, std::string_view> liveAudio_;
  std::unordered_map<std::uint32_t, std::string_view> logAudio_;
  // The rows shown, in the order shown. A log read in time order joins the default order (newest
  // first) at its front, so each slice costs its own length, not the view's.
  std::deque<std::uint32_t> view_;
  // Rows of the log read that belong among those shown, not yet merged in (see AddRows).
  SortedJoin join_;
  // Rows shown per channel, and how many channels have any: the total line without a walk.
  std::array<int, kChannelCount> shownPerChannel_{};
  int shownChannels_ = 0;
  std::unordered_set<std::string> services_;
  HitActivity activity_;
  HitColumn sortColumn_ = HitColumn::Start;
  bool descending_ = true;
  std::string filterLower_;
  struct ChartCell {
    int channel;
    DateTime hour;
  };
  std::optional<ChartCell> cell_;
  DateTime oldest_{};
  std::optional<HitLogReader> reader_;
  bool loading_ = false;
  // This run's hits by start second, channel and frequency: the same hit read back from the log
  // is not shown twice.
  std::set<std::tuple<std::int64_t, int, std::int32_t>> runKeys_;
  // Where each of this run's hits is in rows_, so a hold's reports find it at once.
  std::map<std::uint64_t, std::size_t> liveRows_;
  ActivityChart chart_;
  bool chartStale_ = true;
  bool liveDirty_ = false;
};

}  // namespace sv
