// The Hits window on logs that are long, out of time order or replaced: the rows shown are those
// a fresh sort gives at every slice, the chart counts every line of its hours, and a replaced log
// is read again from its start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <fmt/format.h>

#include "scratch_dir.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

const DateTime kNow = DateTime{local_days{year{2026} / 12 / 16}} + hours{15};
constexpr const char* kHeader = "start,duration_s,channel,frequency_mhz,mode,strongest,service\n";

std::string Line(minutes ago, int channel, int strongest = 5, const char* service = "x") {
  return fmt::format("{}+01:00,4.5,{},146.{:05d},FM,{},{}\n", FormatDateTime(kNow - ago, "yyyy-mm-ddThh:nn:ss"),
                     channel, channel, strongest, service);
}

class HitsWindowLoadTest : public UiTest {
 protected:
  HitsWindowLoadTest() {
    host.SetStartTime(kNow);
    w.hits.logPath = dir / "hits.csv";
  }
  void Append(const std::string& text) { std::ofstream(w.hits.logPath, std::ios::binary | std::ios::app) << text; }
  void Replace(const std::string& text) {
    std::ofstream(dir / "new.csv", std::ios::binary) << text;
    fs::rename(dir / "new.csv", w.hits.logPath);
  }
  void OpenAndLoad() {
    w.FindMenu("ViewHits")->Click();
    ASSERT_TRUE(host.RunUntil([this] { return !w.hits.Loading(); }, 60s));
  }

  ScratchDir scratch{"sv-hits-load"};
  fs::path dir = scratch.path();
};

// Slices that fall at the front, at the back and in the middle of the rows shown, in every order
// the table sorts by: each time the same rows as sorting them all afresh.
TEST_F(HitsWindowLoadTest, RowsJoinedSliceBySliceAreInTheOrderOfAFreshSort) {
  std::mt19937 random(7);
  std::string text = kHeader;
  for (int i = 0; i < 600; ++i) {
    // Mostly in time order, with runs written by a clock set back.
    const int ago = 6000 - i * 10 + (i % 97 < 10 ? 3000 : 0);
    text += Line(minutes{ago}, static_cast<int>(random() % 40), static_cast<int>(random() % 10));
  }
  Append(text);
  struct Order {
    HitColumn column;
    bool descending;
  };
  for (const Order& o : {Order{HitColumn::Start, true}, Order{HitColumn::Start, false}, Order{HitColumn::Channel, false},
                         Order{HitColumn::Strongest, true}}) {
    SCOPED_TRACE(kHitColumnTitles[static_cast<std::size_t>(o.column)]);
    HitsWindow hits(app);
    hits.logPath = w.hits.logPath;
    hits.sliceBytes = 700;  // about ten lines a slice
    hits.SortBy(o.column, o.descending);
    hits.Open();
    ASSERT_TRUE(host.RunUntil([&] { return !hits.Loading(); }, 60s));
    std::vector<std::string> loaded;
    for (std::size_t r = 0; r < hits.RowCount(); ++r)
      loaded.push_back(hits.Cell(r, HitColumn::Start) + " " + hits.Cell(r, HitColumn::Channel) + " " +
                       hits.Cell(r, HitColumn::Strongest));
    hits.SortBy(o.column, o.descending);
    std::vector<std::string> sorted;
    for (std::size_t r = 0; r < hits.RowCount(); ++r)
      sorted.push_back(hits.Cell(r, HitColumn::Start) + " " + hits.Cell(r, HitColumn::Channel) + " " +
                       hits.Cell(r, HitColumn::Strongest));
    EXPECT_EQ(loaded.size(), 600u);
    EXPECT_EQ(loaded, sorted);
    hits.Close();
  }
}

// Sorted by another column, slices wait to be merged in: the rows shown are in order after every
// slice and the total line counts them, a hit of this run shows at once, and once the log is
// loaded every line is there.
TEST_F(HitsWindowLoadTest, RowsWaitingToJoinNeverDisorderTheRowsShown) {
  std::mt19937 random(11);
  std::string text = kHeader;
  for (int i = 0; i < 600; ++i) text += Line(minutes{6000 - i * 10}, static_cast<int>(random() % 40));
  Append(text);
  HitsWindow hits(app);
  hits.logPath = w.hits.logPath;
  hits.sliceBytes = 700;
  hits.SortBy(HitColumn::Channel, false);
  hits.Open();
  hits.Close();  // the slices are read here, one at a time
  std::size_t slices = 0;
  std::size_t slicesWaiting = 0;
  bool liveSent = false;
  while (hits.Loading()) {
    const std::size_t shown = hits.RowCount();
    hits.ReadSlice();
    ++slices;
    if (hits.RowCount() == shown) ++slicesWaiting;
    for (std::size_t r = 1; r < hits.RowCount(); ++r) {
      const HitRow& a = hits.Row(r - 1);
      const HitRow& b = hits.Row(r);
      ASSERT_TRUE(a.channel < b.channel || (a.channel == b.channel && a.start >= b.start))
          << "slice " << slices << " row " << r;
    }
    EXPECT_TRUE(hits.Total.Caption().starts_with(fmt::format("{} hit", hits.RowCount()))) << hits.Total.Caption();
    if (!liveSent && hits.RowCount() > 100) {
      LiveHit live;
      live.serial = 1;
      live.start = kNow;
      live.channel = 17;
      live.freq = 14600017;
      live.mode = 1;
      live.service = "live";
      const std::size_t before = hits.RowCount();
      hits.LiveHitChanged(live, false);
      EXPECT_EQ(hits.RowCount(), before + 1) << "this run's hit is shown as it happens";
      liveSent = true;
    }
    ASSERT_LT(slices, 1000u);
  }
  EXPECT_TRUE(liveSent);
  EXPECT_GT(slicesWaiting, 0u) << "no slice waited: nothing here was merged later";
  EXPECT_EQ(hits.RowCount(), 601u);
}

// A log merged from two receivers, or written across a clock change, is not in time order: an
// hour's count does not stop at the first older line.
TEST_F(HitsWindowLoadTest, TheChartCountsLinesOfItsHoursWhereverTheyAreInTheLog) {
  Append(std::string(kHeader) + Line(minutes{30}, 4) + Line(minutes{26 * 60}, 9) + Line(minutes{20}, 4) +
         Line(minutes{10}, 7));
  OpenAndLoad();
  const ActivityChart& chart = w.hits.Chart();
  ASSERT_EQ(chart.rows.size(), 2u);
  EXPECT_EQ(chart.rows[0].channel, 4);
  EXPECT_EQ(chart.rows[0].total, 2);
  EXPECT_EQ(chart.rows[1].channel, 7);
  EXPECT_EQ(chart.rows[1].total, 1);
  EXPECT_EQ(w.hits.Total.Caption(), "4 hits on 3 channels in 7 days");
}

TEST_F(HitsWindowLoadTest, AReplacedLogIsShownFromItsStartWhateverItsSize) {
  struct Case {
    const char* name;
    std::string replacement;
    std::vector<std::string> shown;
  };
  const std::string first = std::string(kHeader) + Line(minutes{20}, 11) + Line(minutes{10}, 12);
  for (const Case& c : {Case{"same size", std::string(kHeader) + Line(minutes{21}, 21) + Line(minutes{11}, 22),
                             {"2026-12-16 14:49:00 022", "2026-12-16 14:39:00 021"}},
                        Case{"larger",
                             std::string(kHeader) + Line(minutes{22}, 31) + Line(minutes{12}, 32) + Line(minutes{2}, 33),
                             {"2026-12-16 14:58:00 033", "2026-12-16 14:48:00 032", "2026-12-16 14:38:00 031"}}}) {
    SCOPED_TRACE(c.name);
    Replace(first);
    HitsWindow hits(app);
    hits.logPath = w.hits.logPath;
    auto shown = [&hits] {
      std::vector<std::string> out;
      for (std::size_t r = 0; r < hits.RowCount(); ++r)
        out.push_back(hits.Cell(r, HitColumn::Start) + " " + hits.Cell(r, HitColumn::Channel));
      return out;
    };
    hits.Open();
    ASSERT_TRUE(host.RunUntil([&] { return !hits.Loading(); }, 60s));
    ASSERT_EQ(shown(), (std::vector<std::string>{"2026-12-16 14:50:00 012", "2026-12-16 14:40:00 011"}));
    Replace(c.replacement);
    host.Advance(3s);
    host.Yield();
    ASSERT_TRUE(host.RunUntil([&] { return !hits.Loading(); }, 60s));
    EXPECT_EQ(shown(), c.shown);
    hits.Close();
  }
}

// Ten million rows are a week of a busy scanner: a row holds its values, and its service text
// is shared with the rows that have the same.
TEST_F(HitsWindowLoadTest, ARowIsSmallAndSharesItsServiceText) {
  EXPECT_LE(sizeof(HitRow), 48u);
  std::string text = kHeader;
  for (int i = 0; i < 3; ++i) text += Line(minutes{10 + i}, 5, 5, "Marine 16 working channel");
  Append(text);
  OpenAndLoad();
  ASSERT_EQ(w.hits.RowCount(), 3u);
  EXPECT_EQ(w.hits.Row(0).service, "Marine 16 working channel");
  EXPECT_EQ(w.hits.Row(0).service.data(), w.hits.Row(2).service.data());
}

// Rows of 8 fields name their recording; rows of 7 have none. Sorting by the Recording column
// puts the hits with one together.
TEST_F(HitsWindowLoadTest, TheLogsRecordingNamesReachTheirRows) {
  std::string text = kHeader;
  text += Line(minutes{13}, 1);
  std::string withAudio = Line(minutes{12}, 2);
  withAudio.insert(withAudio.size() - 1, ",2026-12-16/a.opus");
  text += withAudio;
  text += Line(minutes{11}, 3);
  Append(text);
  OpenAndLoad();
  ASSERT_EQ(w.hits.RowCount(), 3u);
  EXPECT_EQ(w.hits.DamagedLines(), 0u);
  // Newest first.
  EXPECT_EQ(w.hits.RowAudio(0), "");
  EXPECT_EQ(w.hits.RowAudio(1), "2026-12-16/a.opus");
  EXPECT_EQ(w.hits.Cell(1, HitColumn::Recording), "2026-12-16/a.opus");
  w.hits.SortBy(HitColumn::Recording, true);
  EXPECT_EQ(w.hits.Row(0).channel, 2);
  EXPECT_EQ(w.hits.RowAudio(0), "2026-12-16/a.opus");
}

}  // namespace
}  // namespace sv::testing
