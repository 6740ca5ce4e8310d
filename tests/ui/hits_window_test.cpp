// The Hits window: this run's hits as they happen, the hit log read at opening (damaged lines
// counted) and followed, the filter, the sort, the total line, the activity chart, double-click
// tuning and the row menu's lockout.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "scratch_dir.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// 16 December 2026, 15:00 local time: the tests' "now".
const DateTime kNow = DateTime{local_days{year{2026} / 12 / 16}} + hours{15};

struct LogHit {
  minutes ago;
  int channel;
  const char* mhz;
  const char* service;
  int strongest = 5;
};

std::string LogLine(const LogHit& h) {
  const DateTime start = kNow - h.ago;
  return fmt::format("{}+01:00,4.5,{},{},FM,{},{}\n", FormatDateTime(start, "yyyy-mm-ddThh:nn:ss"), h.channel, h.mhz,
                     h.strongest, h.service);
}

class HitsWindowTest : public UiTest {
 protected:
  HitsWindowTest() {
    host.SetStartTime(kNow);
    w.hits.logPath = dir / "hits.csv";
  }

  void WriteLog(const std::vector<LogHit>& hits, const std::string& extra = {}) {
    std::ofstream out(w.hits.logPath, std::ios::binary | std::ios::app);
    if (fs::file_size(w.hits.logPath) == 0) out << "start,duration_s,channel,frequency_mhz,mode,strongest,service\n";
    for (const LogHit& h : hits) out << LogLine(h);
    out << extra;
  }
  void OpenAndLoad() {
    w.FindMenu("ViewHits")->Click();
    ASSERT_TRUE(host.RunUntil([this] { return !w.hits.Loading(); }, 10s));
  }
  // A while later: the appended lines are read.
  void Follow() {
    host.Advance(3s);
    host.Yield();
    ASSERT_TRUE(host.RunUntil([this] { return !w.hits.Loading(); }, 10s));
  }
  std::vector<int> ShownChannels() const {
    std::vector<int> out;
    for (std::size_t r = 0; r < w.hits.RowCount(); ++r) out.push_back(w.hits.Row(r).channel);
    return out;
  }
  LiveHit Live(std::uint64_t serial, int channel, std::int32_t freq) {
    return LiveHit{serial, host.Now(), 0ms, channel, freq, 1, 4, "Marine 16"};
  }

  ScratchDir scratch{"sv-hits"};
  fs::path dir = scratch.path();
};

TEST_F(HitsWindowTest, ThisRunsHitsAppearAsTheyHappenNewestFirstWhileHeldGrowing) {
  w.FindMenu("ViewHits")->Click();
  EXPECT_TRUE(w.hits.window.Visible());
  host.RunUntil([this] { return !w.hits.Loading(); }, 1s);
  EXPECT_EQ(w.hits.RowCount(), 0u) << "no log: Logging off";
  int rowsChanged = 0, cellsChanged = 0;
  w.hits.rowsChanged.Connect([&] { ++rowsChanged; });
  w.hits.cellsChanged.Connect([&] { ++cellsChanged; });

  LiveHit first = Live(1, 16, 15680000);
  w.hits.LiveHitChanged(first, false);
  host.Advance(2s);
  LiveHit second = Live(2, 9, 15662500);
  w.hits.LiveHitChanged(second, false);
  EXPECT_EQ(ShownChannels(), (std::vector<int>{9, 16}));
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Duration), "0.0 s (held)");

  first.held = 75s;
  first.strongest = 9;
  w.hits.LiveHitChanged(first, false);
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Duration), "1:15 (held)");
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Strongest), "S9");
  first.held = 80s;
  w.hits.LiveHitChanged(first, true);
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Duration), "1:20");
  EXPECT_FALSE(w.hits.Row(1).running);
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Start), "2026-12-16 15:00:00");
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Channel), "016");
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Frequency), "156.80000");
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Mode), "FM");
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Service), "Marine 16");
  EXPECT_EQ(w.hits.Total.Caption(), "2 hits on 2 channels in 7 days");
  EXPECT_EQ(rowsChanged, 2) << "a new row each";
  EXPECT_EQ(cellsChanged, 1) << "the end at once; the held hit's updates keep the rows as they are";

  // Sorted by duration, an update can move the row.
  w.hits.SortBy(HitColumn::Duration, true);
  EXPECT_EQ(ShownChannels(), (std::vector<int>{16, 9}));
  second.held = 200s;
  w.hits.LiveHitChanged(second, false);
  EXPECT_EQ(ShownChannels(), (std::vector<int>{16, 9})) << "until the next second";
  host.Advance(1s);
  host.Yield();
  EXPECT_EQ(ShownChannels(), (std::vector<int>{9, 16}));
  EXPECT_EQ(w.hits.Cell(0, HitColumn::Duration), "3:20 (held)");
}

TEST_F(HitsWindowTest, TheLogIsReadAtOpeningDamagedLinesCountedThenFollowed) {
  WriteLog({{minutes{8 * 24 * 60}, 1, "146.52000", "too old"},
            {minutes{6 * 24 * 60}, 2, "146.52000", "six days"},
            {minutes{90}, 3, "118.10000", "Tower"},
            {minutes{30}, 2, "146.52000", "\"Calling, 2 m\""}},
           "2026-12-16T14:40:00+01:00,4.5,3,118.1\n\x01\xff garbage\n");
  w.hits.sliceBytes = 64;  // a slice a line, so the reading takes several yields
  OpenAndLoad();
  EXPECT_EQ(ShownChannels(), (std::vector<int>{2, 3, 2}));
  EXPECT_EQ(w.hits.Row(0).service, "Calling, 2 m");
  EXPECT_EQ(w.hits.DamagedLines(), 2u);
  EXPECT_EQ(w.hits.Total.Caption(), "3 hits on 2 channels in 7 days; 2 damaged lines skipped");

  // Lines appended later are followed; this run's own hit, written to the log as it ends, is
  // not shown twice.
  LiveHit mine = Live(1, 40, 16200000);
  w.hits.LiveHitChanged(mine, true);
  WriteLog({{minutes{0}, 40, "162.00000", "Marine 16"}, {minutes{-1}, 7, "145.50000", "another program"}});
  Follow();
  EXPECT_EQ(ShownChannels(), (std::vector<int>{7, 40, 2, 3, 2}));

  // A closed window does not follow; opened again it catches up without reading twice.
  w.hits.Close();
  WriteLog({{minutes{-2}, 8, "145.60000", ""}});
  Follow();
  EXPECT_EQ(w.hits.RowCount(), 5u);
  w.FindMenu("ViewHits")->Click();
  Follow();
  EXPECT_EQ(ShownChannels(), (std::vector<int>{8, 7, 40, 2, 3, 2}));
}

TEST_F(HitsWindowTest, FilterSortAndTotal) {
  WriteLog({{minutes{300}, 5, "146.52000", "Calling", 3},
            {minutes{200}, 12, "118.10000", "Tower", 9},
            {minutes{100}, 5, "146.52000", "Calling", 7},
            {minutes{50}, 30, "162.02500", "AIS tower link", 1}});
  OpenAndLoad();
  struct FilterCase {
    const char* text;
    std::vector<int> channels;
    const char* total;
  };
  for (const FilterCase& c : {FilterCase{"", {30, 5, 12, 5}, "4 hits on 3 channels in 7 days"},
                              FilterCase{"146.52", {5, 5}, "2 hits on 1 channel in 7 days"},
                              FilterCase{"TOWER", {30, 12}, "2 hits on 2 channels in 7 days"},
                              FilterCase{"162.025", {30}, "1 hit on 1 channel in 7 days"},
                              FilterCase{"nothing", {}, "0 hits on 0 channels in 7 days"}}) {
    w.hits.Filter.SetText(c.text);
    EXPECT_EQ(ShownChannels(), c.channels) << c.text;
    EXPECT_EQ(w.hits.Total.Caption(), c.total) << c.text;
  }
  w.hits.Filter.SetText("");

  struct SortCase {
    HitColumn column;
    bool descending;
    std::vector<int> channels;
  };
  for (const SortCase& c : {SortCase{HitColumn::Channel, false, {5, 5, 12, 30}},
                            SortCase{HitColumn::Strongest, true, {12, 5, 5, 30}},
                            SortCase{HitColumn::Frequency, true, {30, 5, 5, 12}},
                            SortCase{HitColumn::Service, false, {30, 5, 5, 12}},
                            SortCase{HitColumn::Start, false, {5, 12, 5, 30}},
                            SortCase{HitColumn::Start, true, {30, 5, 12, 5}}}) {
    w.hits.SortBy(c.column, c.descending);
    EXPECT_EQ(ShownChannels(), c.channels) << kHitColumnTitles[static_cast<std::size_t>(c.column)];
  }
}

TEST_F(HitsWindowTest, TheChartCountsHitsPerChannelPerHourAndItsCellsFilterTheTable) {
  // Now is 15:00, so the chart's columns run from 16:00 yesterday (0) to 15:00 today (23).
  WriteLog({{minutes{25 * 60}, 9, "146.52000", "before the chart"},
            {minutes{23 * 60 - 5}, 9, "146.52000", ""},  // 16:05 yesterday
            {minutes{125}, 9, "146.52000", ""},          // 12:55
            {minutes{100}, 12, "118.10000", ""},         // 13:20
            {minutes{90}, 12, "118.10000", ""},          // 13:30
            {minutes{80}, 12, "118.10000", ""},          // 13:40
            {minutes{70}, 12, "118.10000", ""},          // 13:50
            {minutes{50}, 9, "146.52000", ""}});         // 14:10
  OpenAndLoad();
  const ActivityChart& chart = w.hits.Chart();
  EXPECT_EQ(chart.firstHour, kNow - hours{23});
  ASSERT_EQ(chart.rows.size(), 2u);
  EXPECT_EQ(chart.rows[0].channel, 12) << "the busiest channel on top";
  EXPECT_EQ(chart.rows[0].total, 4);
  EXPECT_EQ(chart.rows[0].counts[21], 4);
  EXPECT_EQ(chart.rows[1].channel, 9);
  EXPECT_EQ(chart.rows[1].total, 3);
  std::array<int, ActivityChart::kHours> nine{};
  nine[0] = 1;
  nine[20] = 1;
  nine[22] = 1;
  EXPECT_EQ(chart.rows[1].counts, nine);
  EXPECT_EQ(chart.busiest, 4);

  // Hits of this run count at once.
  w.hits.LiveHitChanged(Live(1, 9, 14652000), false);
  w.hits.LiveHitChanged(Live(2, 9, 14652000), true);
  EXPECT_EQ(w.hits.Chart().rows[0].channel, 9);
  EXPECT_EQ(w.hits.Chart().rows[0].counts[23], 2);

  w.hits.ChartCellClicked(1, 21);  // channel 12 at 13:00
  EXPECT_EQ(ShownChannels(), (std::vector<int>{12, 12, 12, 12}));
  EXPECT_EQ(w.hits.Total.Caption(), "4 hits on 1 channel in 7 days (channel 12 at 13:00)");
  w.hits.ChartCellClicked(1, 21);
  EXPECT_EQ(w.hits.RowCount(), 10u);
  w.hits.ChartCellClicked(0, 0);
  EXPECT_EQ(ShownChannels(), (std::vector<int>{9}));
  w.hits.ChartCellClicked(std::nullopt, 0);
  EXPECT_EQ(w.hits.RowCount(), 10u);
}

TEST_F(HitsWindowTest, DoubleClickTunesOrInManualRecallsTheChannel) {
  app.Store.Channels[12] = MemoryChannel{};
  app.Store.Channels[12].Freq = 11810000;
  app.Store.Channels[12].Mode = 4;
  app.Store.Channels[12].Valid = kTrue;
  WriteLog({{minutes{60}, 12, "118.10000", "Tower"}, {minutes{30}, 20, "146.52000", "moved since"}});
  OpenAndLoad();
  struct Case {
    RequestCode mode;
    std::size_t row;
    RequestCode posted;
    int channel;
    std::int32_t freq;
  };
  for (const Case& c : {Case{RequestCode::Manual, 1, RequestCode::RecallChannel, 12, 0},
                        Case{RequestCode::Manual, 0, RequestCode::Tune, 0, 14652000},
                        Case{RequestCode::Scan, 1, RequestCode::Tune, 0, 11810000}}) {
    app.Queue.Request = c.mode;
    app.Queue.BaseMode = c.mode;
    app.Queue.Pending.Channel = 0;
    app.Queue.Pending.Freq = 0;
    const auto posted = app.Queue.RequestsPosted;
    w.hits.Activate(c.row);
    EXPECT_EQ(app.Queue.Request, c.posted);
    EXPECT_EQ(app.Queue.RequestsPosted, posted + 1);
    EXPECT_EQ(app.Queue.Pending.Channel, c.channel);
    EXPECT_EQ(app.Queue.Pending.Freq, c.freq);
  }
  EXPECT_EQ(app.Queue.Pending.Mode, 1) << "the hit's mode";
}

TEST_F(HitsWindowTest, LockOutFromTheRowMenuAndTheMeterButton) {
  WriteLog({{minutes{60}, 12, "118.10000", "Tower"}, {minutes{30}, 20, "146.52000", ""}});
  OpenAndLoad();
  app.Store.Channels[12].Freq = 11810000;
  app.Store.Channels[12].Valid = kTrue;
  w.hits.LockOutRow(1);
  EXPECT_TRUE(app.LockedOut[12]);
  EXPECT_EQ(app.Store.Channels[12].Valid, kTrue);
  EXPECT_NE(app.MessageLines[0].find("CH 012 0118.10000mhz locked out"), std::string::npos) << app.MessageLines[0];
  w.hits.LockOutRow(0);
  w.hits.ClearLockouts();
  EXPECT_FALSE(app.LockedOut[12]);
  EXPECT_FALSE(app.LockedOut[20]);
  EXPECT_NE(app.MessageLines[0].find("Lockouts cleared (2 channels)"), std::string::npos) << app.MessageLines[0];

  // The meter's button: offered only while Scan holds a hit.
  struct MeterCase {
    RequestCode mode;
    std::uint8_t level;
    bool offered;
  };
  for (const MeterCase& c : {MeterCase{RequestCode::Manual, 5, false}, {RequestCode::Scan, 0, false},
                             {RequestCode::Scan, 5, true}}) {
    app.Queue.Request = c.mode;
    app.Cur.Channel = 33;
    app.SignalLevel = c.level;
    w.RefreshMeter();
    EXPECT_EQ(w.meter.LockOutBut.Enabled(), c.offered);
    w.meter.LockOutBut.Click();
    EXPECT_EQ(app.LockedOut[33], c.offered);
  }
}

}  // namespace
}  // namespace sv::testing
