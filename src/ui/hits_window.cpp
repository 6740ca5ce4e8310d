#include "ui/hits_window.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "platform/number_format.h"
#include "platform/paths.h"
#include "ui/lockout.h"

namespace sv {

namespace {

using std::chrono::milliseconds;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// 14652000 -> "146.52000", as the log writes it.
std::string MhzText(std::int32_t freq) {
  std::string mhz = FreqToMhzText(freq);
  while (mhz.size() > 1 && mhz[0] == '0' && mhz[1] != '.') mhz.erase(0, 1);
  return mhz;
}

std::string TrimmedMode(std::uint8_t mode) {
  std::string name = ModeName(mode);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string DurationText(milliseconds d) {
  const auto tenths = d.count() / 100;
  const auto seconds = tenths / 10;
  if (seconds < 60) return fmt::format("{}.{} s", seconds, tenths % 10);
  if (seconds < 3600) return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
  return fmt::format("{}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Rows a merge into the view takes at least at each slice.
constexpr std::size_t kJoinStepRows = std::size_t{1} << 17;

std::int64_t StartSecond(DateTime t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

HitsWindow::HitsWindow(App& app, ModeButtons& modes) : LoadTimer(app.host, "HitsLoadTimer"), app_(app), modes_(modes) {
  window.SetCaption("Hits");
  window.SetBounds({600, 600, 11400, 9600});
  window.Hide();
  window.onClose = [this] { Close(); };
  Filter.onChange = [this] {
    filterLower_ = Lower(Filter.Text());
    Rebuild();
  };
  LoadTimer.onTimer = [this] { ReadSlice(); };
  UpdateTotal();
}

std::filesystem::path HitsWindow::LogFile() const { return logPath.empty() ? DefaultHitLogPath() : logPath; }

DateTime HitsWindow::Oldest() const { return app_.host.Now() - std::chrono::days{std::max(days, 1)}; }

void HitsWindow::Open() {
  window.Show();
  ShowLiveChanges();
  if (!reader_) {
    reader_.emplace(LogFile());
    loading_ = true;
    UpdateTotal();
  }
  // Quick slices while the log loads, a slow look for new lines once it has.
  LoadTimer.SetInterval(milliseconds{loading_ ? 1 : 1000});
  LoadTimer.Start();
}

void HitsWindow::Close() {
  window.Hide();
  LoadTimer.Stop();
}

void HitsWindow::ReadSlice() {
  if (!reader_) return;
  HitLogReader::Slice slice = reader_->Read(sliceBytes);
  if (slice.restarted) {
    // The log was replaced: keep only this run's hits and read the new file from its start.
    std::erase_if(rows_, [](const HitRow& r) { return r.serial == 0; });
    logAudio_.clear();
    liveRows_.clear();
    activity_.Clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      liveRows_[rows_[i].serial] = i;
      activity_.Add(rows_[i].start, rows_[i].channel, rows_[i].freq);
    }
    Rebuild();
  }
  const std::size_t from = rows_.size();
  const DateTime oldest = Oldest();
  for (LoggedHit& hit : slice.hits) {
    if (hit.start < oldest) continue;
    if (runKeys_.contains({StartSecond(hit.start), hit.channel, hit.freq})) continue;
    rows_.push_back(HitRow{hit.start, hit.duration, Intern(std::move(hit.service)), 0, hit.freq,
                           static_cast<std::int16_t>(hit.channel), hit.mode, static_cast<std::uint8_t>(hit.strongest),
                           false});
    if (!hit.audio.empty()) logAudio_[static_cast<std::uint32_t>(rows_.size() - 1)] = Intern(std::move(hit.audio));
  }
  if (rows_.size() != from) AddRows(from);
  const bool joined = StepJoin(!slice.more, rows_.size() - from);
  const bool wasLoading = loading_;
  // The log is loaded once its rows have all joined the view.
  loading_ = slice.more || !join_.Idle();
  if (wasLoading != loading_) LoadTimer.SetInterval(milliseconds{loading_ ? 1 : 1000});
  // A held hit's duration grows with the clock. Only this run's hits are ever held.
  const bool running =
      std::any_of(liveRows_.begin(), liveRows_.end(), [this](const auto& live) { return rows_[live.second].running; });
  if (rows_.size() != from || joined || wasLoading != loading_ || slice.restarted) {
    UpdateTotal();
    Changed();
  } else if (running) {
    liveDirty_ = true;
  }
  ShowLiveChanges();
}

void HitsWindow::LiveHitChanged(const LiveHit& hit, bool ended) {
  const auto found = liveRows_.find(hit.serial);
  if (found == liveRows_.end()) {
    runKeys_.insert({StartSecond(hit.start), hit.channel, hit.freq});
    liveRows_[hit.serial] = rows_.size();
    rows_.push_back(HitRow{hit.start, hit.held, Intern(hit.service), static_cast<std::uint32_t>(hit.serial), hit.freq,
                           static_cast<std::int16_t>(hit.channel), hit.mode,
                           static_cast<std::uint8_t>(std::clamp(hit.strongest, 0, 255)), !ended});
    if (!hit.audio.empty()) liveAudio_[static_cast<std::uint32_t>(hit.serial)] = Intern(hit.audio);
    AddRows(rows_.size() - 1);
  } else {
    HitRow* it = &rows_[found->second];
    it->duration = hit.held;
    it->running = !ended;
    it->strongest = static_cast<std::uint8_t>(std::clamp(hit.strongest, 0, 255));
    it->service = Intern(hit.service);
    if (!hit.audio.empty()) liveAudio_[static_cast<std::uint32_t>(hit.serial)] = Intern(hit.audio);
    // A hold reports at every pass of the scan; the view follows once a second, and at the end.
    liveDirty_ = true;
    if (ended) ShowLiveChanges();
    return;
  }
  UpdateTotal();
  Changed();
}

void HitsWindow::ShowLiveChanges() {
  if (!liveDirty_) return;
  liveDirty_ = false;
  // The service may only now be known, and it is what the filter reads; a sort by any column but
  // the start may move the row.
  if (!filterLower_.empty() || sortColumn_ != HitColumn::Start) {
    Rebuild();
    return;
  }
  chartStale_ = true;
  cellsChanged.Emit();
}

bool HitsWindow::Passes(const HitRow& row) const {
  if (row.start < oldest_ && row.serial == 0) return false;
  if (cell_ && (row.channel != cell_->channel || row.start < cell_->hour || row.start >= cell_->hour + std::chrono::hours{1}))
    return false;
  if (filterLower_.empty()) return true;
  // Searched in place: a filter runs over every row of a long log at each key typed.
  auto contains = [this](std::string_view text) {
    return std::search(text.begin(), text.end(), filterLower_.begin(), filterLower_.end(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != text.end();
  };
  return contains(row.service) || contains(MhzText(row.freq));
}

std::string_view HitsWindow::AudioAt(std::uint32_t index) const {
  const HitRow& r = rows_[index];
  const auto& audio = r.serial != 0 ? liveAudio_ : logAudio_;
  const auto found = audio.find(r.serial != 0 ? r.serial : index);
  return found == audio.end() ? std::string_view{} : found->second;
}

bool HitsWindow::Before(std::uint32_t ia, std::uint32_t ib) const {
  const HitRow& a = rows_[ia];
  const HitRow& b = rows_[ib];
  if (sortColumn_ == HitColumn::Recording) {
    const bool ha = !AudioAt(ia).empty(), hb = !AudioAt(ib).empty();
    if (ha != hb) return descending_ ? ha : hb;
  }
  auto key = [this](const HitRow& r) {
    switch (sortColumn_) {
      case HitColumn::Start: return std::int64_t{r.start.time_since_epoch().count()};
      case HitColumn::Duration: return std::int64_t{r.duration.count()};
      case HitColumn::Channel: return std::int64_t{r.channel};
      case HitColumn::Frequency: return std::int64_t{r.freq};
      case HitColumn::Mode: return std::int64_t{r.mode};
      case HitColumn::Strongest: return std::int64_t{r.strongest};
      case HitColumn::Service: return std::int64_t{0};
      case HitColumn::Recording: return std::int64_t{r.start.time_since_epoch().count()};
    }
    return std::int64_t{0};
  };
  int order = 0;
  if (sortColumn_ == HitColumn::Service) {
    order = a.service.compare(b.service);
  } else {
    const auto ka = key(a), kb = key(b);
    order = ka < kb ? -1 : ka > kb ? 1 : 0;
  }
  // Equal keys keep time order, newest first, whichever way the column runs.
  if (order == 0) {
    if (a.start != b.start) return a.start > b.start;
    return ia > ib;
  }
  return descending_ ? order > 0 : order < 0;
}

std::string_view HitsWindow::Intern(std::string text) { return *services_.insert(std::move(text)).first; }

void HitsWindow::CountShown(std::uint32_t row) {
  int& shown = shownPerChannel_[static_cast<std::size_t>(std::clamp<int>(rows_[row].channel, 0, kChannelCount - 1))];
  if (shown++ == 0) ++shownChannels_;
}

void HitsWindow::Rebuild() {
  oldest_ = Oldest();
  std::vector<std::uint32_t> shown;
  for (std::uint32_t i = 0; i < rows_.size(); ++i)
    if (Passes(rows_[i])) shown.push_back(i);
  std::sort(shown.begin(), shown.end(), [this](auto a, auto b) { return Before(a, b); });
  view_.assign(shown.begin(), shown.end());
  join_.Clear();
  shownPerChannel_.fill(0);
  shownChannels_ = 0;
  for (std::uint32_t i : view_) CountShown(i);
  chartStale_ = true;
  UpdateTotal();
  Changed();
}

// New rows are sorted among themselves and join the view at one of its ends when they all fall
// there, as the lines of a log do in the default order. Rows that fall in between would cost a
// merge with the whole view, so while the log loads they wait (`join_`) until they are as many as
// the rows shown, and are then merged in over the next slices: a long log sorted by another
// column loads in time in proportion to its length, and the rows shown are sorted all the while.
void HitsWindow::AddRows(std::size_t from) {
  oldest_ = Oldest();
  std::vector<std::uint32_t> added;
  for (std::size_t i = from; i < rows_.size(); ++i) {
    activity_.Add(rows_[i].start, rows_[i].channel, rows_[i].freq);
    if (Passes(rows_[i])) added.push_back(static_cast<std::uint32_t>(i));
  }
  chartStale_ = true;
  if (added.empty()) return;
  auto cmp = [this](auto a, auto b) { return Before(a, b); };
  std::sort(added.begin(), added.end(), cmp);
  if (!join_.Merging() && (view_.empty() || !Before(added.front(), view_.back()))) {
    for (std::uint32_t i : added) CountShown(i);
    view_.insert(view_.end(), added.begin(), added.end());
  } else if (!join_.Merging() && Before(added.back(), view_.front())) {
    for (std::uint32_t i : added) CountShown(i);
    view_.insert(view_.begin(), added.begin(), added.end());
  } else {
    // A hit of this run is shown as it happens; so is a line appended once the log is loaded.
    const bool now = rows_[added.front()].serial != 0 || !loading_;
    join_.AddRun(std::move(added));
    if (now) JoinAll();
  }
}

void HitsWindow::JoinAll() {
  while (!join_.Idle()) {
    if (!join_.Merging()) join_.Start(view_, [this](std::uint32_t a, std::uint32_t b) { return Before(a, b); });
    join_.Step(std::numeric_limits<std::size_t>::max());
    FinishJoin();
  }
}

bool HitsWindow::StepJoin(bool logRead, std::size_t sliceRows) {
  if (!join_.Merging()) {
    if (join_.Waiting() == 0 || (join_.Waiting() < view_.size() && !logRead)) return false;
    join_.Start(view_, [this](std::uint32_t a, std::uint32_t b) { return Before(a, b); });
  }
  // Faster than slices arrive, so the rows waiting never outgrow the next merge.
  if (!join_.Step(std::max(kJoinStepRows, 4 * sliceRows))) return false;
  FinishJoin();
  return true;
}

void HitsWindow::FinishJoin() {
  std::vector<std::uint32_t> joined;
  view_ = join_.Take(joined);
  for (std::uint32_t i : joined) CountShown(i);
}

void HitsWindow::SortBy(HitColumn column, bool descending) {
  sortColumn_ = column;
  descending_ = descending;
  Rebuild();
}

void HitsWindow::UpdateTotal() {
  const int channels = shownChannels_;
  std::string text = fmt::format("{} hit{} on {} channel{} in {} day{}", view_.size(), view_.size() == 1 ? "" : "s",
                                 channels, channels == 1 ? "" : "s", days, days == 1 ? "" : "s");
  if (cell_)
    text += fmt::format(" (channel {} at {})", cell_->channel, FormatDateTime(cell_->hour, "hh:nn"));
  if (loading_) text += ", reading the log...";
  if (DamagedLines() > 0)
    text += fmt::format("; {} damaged line{} skipped", DamagedLines(), DamagedLines() == 1 ? "" : "s");
  Total.SetCaption(std::move(text));
}

void HitsWindow::Changed() {
  chartStale_ = true;
  rowsChanged.Emit();
  chartChanged.Emit();
}

std::string HitsWindow::Cell(std::size_t viewRow, HitColumn column) const {
  const HitRow& r = Row(viewRow);
  switch (column) {
    case HitColumn::Start: return FormatDateTime(r.start, "yyyy-mm-dd hh:nn:ss");
    case HitColumn::Duration: {
      if (!r.running) return DurationText(r.duration);
      return DurationText(r.duration) + " (held)";
    }
    case HitColumn::Channel: return fmt::format("{:03d}", r.channel);
    case HitColumn::Frequency: return MhzText(r.freq);
    case HitColumn::Mode: return TrimmedMode(r.mode);
    case HitColumn::Strongest: return fmt::format("S{}", r.strongest);
    case HitColumn::Service: return std::string(r.service);
    case HitColumn::Recording: {
      const std::string_view audio = RowAudio(viewRow);
      return recordingText ? recordingText(r, audio) : std::string(audio);
    }
  }
  return {};
}

void HitsWindow::Activate(std::size_t viewRow) {
  if (viewRow >= view_.size()) return;
  const HitRow& r = Row(viewRow);
  const MemoryChannel& ch =
      app_.Store.Channels[static_cast<std::size_t>(std::clamp<int>(r.channel, 0, kChannelCount - 1))];
  if (app_.Queue.BaseMode == RequestCode::Manual && app_.Queue.Request == RequestCode::Manual && ch.Freq == r.freq &&
      ch.Valid != kFalse) {
    app_.Queue.Pending.Channel = static_cast<std::int16_t>(r.channel);
    app_.Queue.PostRequest(RequestCode::RecallChannel);
    return;
  }
  // A tune alone would leave Scan or Search to carry on from the hit's frequency: the user asked
  // to listen there. Manual first, as its button does, then the tune.
  if (app_.Queue.BaseMode != RequestCode::Manual || app_.Queue.Request == RequestCode::Scan ||
      app_.Queue.Request == RequestCode::Search) {
    modes_.SelectModeButton(RequestCode::Manual);
    app_.engine().SelectMode(RequestCode::Manual);
  }
  app_.Queue.PostTune(r.freq, r.mode, app_.Cur.Att);
}

void HitsWindow::LockOutRow(std::size_t viewRow) {
  if (viewRow < view_.size()) LockOutChannel(app_, Row(viewRow).channel);
}

void HitsWindow::ClearLockouts() { sv::ClearLockouts(app_); }

const ActivityChart& HitsWindow::Chart() {
  if (!chartStale_) return chart_;
  chartStale_ = false;
  chart_ = activity_.Chart(app_.host.Now());
  return chart_;
}

void HitsWindow::ChartCellClicked(std::optional<std::size_t> row, int hour) {
  const ActivityChart& chart = Chart();
  std::optional<ChartCell> cell;
  if (row && *row < chart.rows.size() && hour >= 0 && hour < ActivityChart::kHours)
    cell = ChartCell{chart.rows[*row].channel, chart.firstHour + std::chrono::hours{hour}};
  if (cell && cell_ && cell_->channel == cell->channel && cell_->hour == cell->hour) cell.reset();
  cell_ = cell;
  Rebuild();
}

}  // namespace sv
