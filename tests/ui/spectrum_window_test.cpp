#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

using Line = DrawingSurface::LineCmd;

std::vector<Line> Lines(const DrawingSurface& s) {
  std::vector<Line> lines;
  for (const auto& cmd : s.Commands())
    if (const auto* line = std::get_if<Line>(&cmd)) lines.push_back(*line);
  return lines;
}

// The bars drawn after the axis: pairs of a black wipe and a coloured bar.
struct Bar {
  int x;
  int top;
  Rgb colour;
};
std::vector<Bar> Bars(const DrawingSurface& s) {
  const auto lines = Lines(s);
  std::vector<Bar> bars;
  // The axis and its 101 ticks come first.
  for (std::size_t i = 102; i + 1 < lines.size(); i += 2) {
    const Line& wipe = lines[i];
    const Line& bar = lines[i + 1];
    EXPECT_EQ(wipe.color, spectrum_colors::Clear);
    EXPECT_EQ(wipe.x1, bar.x1);
    EXPECT_EQ(wipe.y1, 3000);
    EXPECT_EQ(wipe.y2, 1700);
    EXPECT_EQ(bar.y1, 3000);
    bars.push_back({bar.x1, bar.y2, bar.color});
  }
  return bars;
}

class SpectrumTest : public UiTest {
 protected:
  SpectrumWindow& s = w.spectrum;
  void Log(int channel, std::int32_t freq, int signal) {
    app.Store.Channels[static_cast<std::size_t>(channel)].Freq = freq;
    app.Store.Channels[static_cast<std::size_t>(channel)].Signal = static_cast<std::uint8_t>(signal);
  }
  void OpenAt(int width, std::int32_t start) {
    app.SpectrumWidth = static_cast<std::int16_t>(width);
    app.SpectrumStart = start;
    w.FindMenu("ViewSpectrum")->Click();
  }
};

TEST(FormatSpanFreqTest, PicksTheUnitByMagnitude) {
  struct Case {
    std::int32_t f;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, "0khz"},
                                         {50000, "500khz"},
                                         {99999, "999khz"},
                                         {100000, "1.0mhz"},
                                         {14550000, "145.5mhz"},
                                         {99999999, "1000.0mhz"},
                                         {100000000, "1.0ghz"},
                                         {125000000, "1.25ghz"},
                                         {123456789, "1.235ghz"},
                                         {500000000, "5.0ghz"},
                                         {1000000000, "10.0ghz"}})
    EXPECT_EQ(FormatSpanFreq(c.f), c.text) << c.f;
}

TEST_F(SpectrumTest, WidestSpanShowsTheWholeRangeAndTheCentreBarIsInert) {
  OpenAt(0, 0);
  ASSERT_TRUE(s.window.Visible());
  EXPECT_EQ(app.SpectrumOpen, kTrue);
  EXPECT_EQ(s.window.Caption(), "Spectrum Display");
  EXPECT_EQ(s.BeginLbl.Caption(), "0khz");
  EXPECT_EQ(s.CenterLbl.Caption(), "5.0ghz");
  EXPECT_EQ(s.EndLbl.Caption(), "10.0ghz");
  EXPECT_EQ(s.Statlbl.Caption(), "1 Tic =100000khz");
  EXPECT_EQ(s.SpanScale(), 200000);
  EXPECT_EQ(s.CenterScrl.Max(), 0);
  const auto before = s.plot.Commands().size();
  s.CenterScrl.Step(1);
  EXPECT_EQ(app.SpectrumStart, 0);
  EXPECT_EQ(s.plot.Commands().size(), before);
}

TEST_F(SpectrumTest, TwoMegahertzAtTheTwoMetreBand) {
  Log(3, 14450000, 6);
  OpenAt(9, 14400000);
  EXPECT_EQ(s.BeginLbl.Caption(), "144.0mhz");
  EXPECT_EQ(s.CenterLbl.Caption(), "145.0mhz");
  EXPECT_EQ(s.EndLbl.Caption(), "146.0mhz");
  EXPECT_EQ(s.Statlbl.Caption(), "1 Tic =20khz");
  EXPECT_EQ(s.CenterScrl.Value(), 144);
  const auto bars = Bars(s.plot);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].x, 1750);
  EXPECT_EQ(bars[0].top, 2300);
  EXPECT_EQ(bars[0].colour, spectrum_colors::Logged);
}

TEST_F(SpectrumTest, NarrowestSpanShowsHalfAKilohertzPerTick) {
  OpenAt(12, 14652000);
  EXPECT_EQ(s.Statlbl.Caption(), "1 Tic =0.5khz");
  EXPECT_EQ(s.BeginLbl.Caption(), "146.5mhz");
  EXPECT_EQ(s.SpanScale(), 1);
}

TEST_F(SpectrumTest, AxisHasOneHundredAndOneTicksElevenOfThemMajor) {
  OpenAt(4, 0);
  const auto& commands = s.plot.Commands();
  ASSERT_FALSE(commands.empty());
  const auto* fill = std::get_if<DrawingSurface::FillRectCmd>(&commands[0]);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->x2, 5500);
  EXPECT_EQ(fill->y2, 5500);
  EXPECT_EQ(fill->color, spectrum_colors::Clear);
  const auto lines = Lines(s.plot);
  ASSERT_EQ(lines.size(), 102u) << "no channel is logged";
  EXPECT_EQ(lines[0].x1, 500);
  EXPECT_EQ(lines[0].x2, 5500);
  EXPECT_EQ(lines[0].y1, 3000);
  int major = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].x1, 500 + 50 * static_cast<int>(i - 1));
    EXPECT_EQ(lines[i].color, spectrum_colors::Axis);
    if (lines[i].y1 == 3150) {
      ++major;
      EXPECT_EQ(lines[i].y2, 2850);
    } else {
      EXPECT_EQ(lines[i].y1, 3050);
      EXPECT_EQ(lines[i].y2, 2950);
    }
  }
  EXPECT_EQ(major, 11);
}

TEST_F(SpectrumTest, ReadingAtTheSpanEndIsDrawnOnePastItIsNot) {
  OpenAt(9, 14400000);
  const std::int32_t end = 14400000 + 200000;
  ASSERT_EQ(s.SpanEnd(), end);
  s.DrawSpectrumReading(end, 4, spectrum_colors::Live);
  s.DrawSpectrumReading(end + 1, 4, spectrum_colors::Live);
  s.DrawSpectrumReading(14400000 - 1, 4, spectrum_colors::Live);
  const auto bars = Bars(s.plot);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].x, 5500);
}

TEST_F(SpectrumTest, BarHeightFollowsTheLevel) {
  OpenAt(9, 14400000);
  struct Case {
    int level;
    int top;
  };
  for (const Case& c : std::vector<Case>{{0, 2900}, {1, 2800}, {9, 2000}, {12, 1700}, {200, 1700}}) {
    s.DrawSpectrumReading(14500000, c.level, spectrum_colors::Logged);
    EXPECT_EQ(Bars(s.plot).back().top, c.top) << c.level;
  }
}

TEST_F(SpectrumTest, ClosedWindowDrawsNothingAndOpeningShowsTheLoggedChannels) {
  Log(1, 14652000, 9);
  Log(2, 14500000, 3);
  Log(3, 0, 5);         // no frequency
  Log(4, 14600000, 0);  // no signal
  app.Cur.Freq = 14652000;
  app.SignalLevel = 9;
  w.RefreshMeter();
  s.RedrawSpectrum();
  EXPECT_TRUE(Bars(s.plot).empty());
  EXPECT_EQ(app.SpectrumOpen, kFalse);

  OpenAt(8, 14500000);
  const auto bars = Bars(s.plot);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].x, (14652000 - 14500000) / 100 + 500);
  EXPECT_EQ(bars[0].colour, spectrum_colors::Live) << "the channel being heard now";
  EXPECT_EQ(bars[1].x, 500);
  EXPECT_EQ(bars[1].colour, spectrum_colors::Logged);
}

TEST_F(SpectrumTest, MeterReadingsAreRedWhileHeardAndStayAsAGreenTrace) {
  UseRadio();
  OpenAt(9, 14400000);
  app.Cur.Freq = 14500000;
  app.SignalLevel = 7;
  w.RefreshMeter();
  ASSERT_EQ(Bars(s.plot).size(), 1u);
  EXPECT_EQ(Bars(s.plot).back().colour, spectrum_colors::Live);
  EXPECT_EQ(Bars(s.plot).back().top, 2200);
  app.SignalLevel = 0;
  w.RefreshMeter();
  ASSERT_EQ(Bars(s.plot).size(), 2u);
  EXPECT_EQ(Bars(s.plot).back().colour, spectrum_colors::Logged);
  EXPECT_EQ(Bars(s.plot).back().top, 2200);
}

TEST_F(SpectrumTest, ClosingStopsTheDrawingAndExitClosesTheWindow) {
  OpenAt(9, 14400000);
  s.window.UserClose();
  EXPECT_FALSE(s.window.Visible());
  EXPECT_EQ(app.SpectrumOpen, kFalse);
  const auto before = s.plot.Commands().size();
  s.DrawSpectrumReading(14500000, 5, spectrum_colors::Live);
  EXPECT_EQ(s.plot.Commands().size(), before);

  w.FindMenu("ViewSpectrum")->Click();
  EXPECT_EQ(app.SpectrumOpen, kTrue);
  w.CloseSecondaryWindows();
  EXPECT_FALSE(s.window.Visible());
  EXPECT_EQ(app.SpectrumOpen, kFalse);
}

TEST_F(SpectrumTest, CentreBarMovesTheSpanByHalfItsWidth) {
  OpenAt(9, 14400000);
  s.CenterScrl.Step(1);
  EXPECT_EQ(app.SpectrumStart, 14500000);
  EXPECT_EQ(s.SpanEnd(), 14700000);
  EXPECT_EQ(s.BeginLbl.Caption(), "145.0mhz");
  s.CenterScrl.SetValue(s.CenterScrl.Max());
  EXPECT_EQ(s.SpanEnd(), 1000000000) << "the span's right end reaches 10 GHz but does not pass it";
}

// The width handler's rule for the centre bar: its maximum keeps the span inside 10 GHz, and its
// value follows the start, except for the two narrowest widths, where the start stays.
struct WidthCase {
  const char* name;
  int fromWidth;
  int fromCentre;
  std::int32_t start;
  int toWidth;
  int max;
  int centre;
  std::int32_t startAfter;
};

class WidthRule : public SpectrumTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(WidthRule, SetsTheCentreBar) {
  const WidthCase& c = GetParam();
  OpenAt(c.fromWidth, 0);
  s.CenterScrl.SetValue(c.fromCentre);
  app.SpectrumStart = c.start;
  s.WidthScrl.SetValue(c.toWidth);
  EXPECT_EQ(app.SpectrumWidth, c.toWidth);
  EXPECT_EQ(s.CenterScrl.Max(), c.max);
  EXPECT_EQ(s.CenterScrl.Value(), c.centre);
  EXPECT_EQ(app.SpectrumStart, c.startAfter);
  EXPECT_EQ(s.BeginLbl.Caption(), FormatSpanFreq(c.startAfter)) << "the plot was redrawn";
}

INSTANTIATE_TEST_SUITE_P(
    Widths, WidthRule,
    ::testing::Values(WidthCase{"WidestResetsTheStart", 9, 144, 14400000, 0, 0, 0, 0},
                      WidthCase{"OneGigahertz", 0, 0, 14400000, 1, 18, 0, 14400000},
                      WidthCase{"FiveHundredMegahertz", 0, 0, 0, 2, 38, 0, 0},
                      WidthCase{"TwoMegahertzFollowsTheStart", 0, 0, 14400000, 9, 9998, 144, 14400000},
                      WidthCase{"OneMegahertz", 0, 0, 14400000, 10, 19998, 288, 14400000},
                      WidthCase{"NarrowKeepsBarAndStart", 10, 288, 14400000, 11, 10000, 288, 14400000},
                      WidthCase{"NarrowPullsTheBarDown", 10, 19000, 95000000, 12, 10000, 10000, 25000000},
                      WidthCase{"NarrowAtTheTop", 10, 19000, 95000000, 11, 10000, 10000, 50000000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpectrumTest, StartAndWidthSurviveTheConfiguration) {
  const ScratchDir dir("sv-spectrum-config");
  const auto ini = dir / "SORVANTA.INI";
  OpenAt(9, 14400000);
  s.CenterScrl.Step(3);
  s.WidthScrl.Step(1);
  const auto start = app.SpectrumStart;
  const auto width = app.SpectrumWidth;
  app.IniPath = ini;
  app.WriteConfiguration();

  TestHost otherHost;
  App other{otherHost};
  other.IniPath = ini;
  other.ReadConfiguration();
  EXPECT_EQ(other.SpectrumStart, start);
  EXPECT_EQ(other.SpectrumWidth, width);
}

TEST_F(SpectrumTest, LongRunsKeepTheLastBarOfEachColumn) {
  OpenAt(9, 14400000);
  // Many more readings than there are columns: the kept drawing stays bounded.
  std::map<int, std::pair<int, Rgb>> last;
  for (int n = 0; n < 30000; ++n) {
    const std::int32_t f = 14400000 + (n * 7919) % 200001;
    const int level = n % 13;
    const Rgb colour = n % 2 ? spectrum_colors::Live : spectrum_colors::Logged;
    s.DrawSpectrumReading(f, level, colour);
    last[(f - 14400000) / 40 + 500] = {2900 - 100 * level, colour};
  }
  EXPECT_LE(s.plot.Commands().size(), 103u + 4u * 5001u);
  std::map<int, std::pair<int, Rgb>> shown;
  for (const Bar& bar : Bars(s.plot)) shown[bar.x] = {bar.top, bar.colour};
  EXPECT_EQ(shown, last);
}

}  // namespace
}  // namespace sv::testing
