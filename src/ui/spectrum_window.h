#pragma once
// "Spectrum Display": signal strength against frequency over a span of the 0 to 10 GHz range.
// Every channel with a logged signal is a bar at its frequency; the meter's readings are drawn as
// they come. The width bar picks the span from SpectrumSpans, the centre bar moves it by halves.

#include <cstdint>
#include <string>

#include "core/app.h"
#include "platform/forms/forms.h"

namespace sv {

namespace spectrum_colors {
inline constexpr Rgb Axis{255, 255, 255};
inline constexpr Rgb Clear{0, 0, 0};
inline constexpr Rgb Live{255, 0, 0};
inline constexpr Rgb Logged{0, 255, 0};
inline constexpr Rgb WidthLabel{192, 192, 255};
inline constexpr Rgb StartLabel{255, 255, 0};
inline constexpr Rgb ScaleLabel{255, 224, 192};
inline constexpr Rgb AxisLabel{0, 255, 255};
}  // namespace spectrum_colors

// The plot's geometry, in twips from the top left of the drawing area.
namespace spectrum_plot {
inline constexpr int Left = 500;
inline constexpr int Right = 5500;
inline constexpr int Base = 3000;
inline constexpr int Top = 1700;  // level 12
inline constexpr int Width = Right - Left;
}  // namespace spectrum_plot

// The label text of a frequency in 10 Hz units: "0khz", "145.5mhz", "10.0ghz".
std::string FormatSpanFreq(std::int32_t f);

class SpectrumWindow {
 public:
  explicit SpectrumWindow(App& app);
  SpectrumWindow(const SpectrumWindow&) = delete;
  SpectrumWindow& operator=(const SpectrumWindow&) = delete;

  // The View menu's entry: opens the window when it is closed, else only shows it.
  void Open();
  // Closing by the title bar, and at exit.
  void Close();

  void RedrawSpectrum();
  void DrawSpectrumReading(std::int32_t f, int level, Rgb colour);

  // The derived span state; SpanScale stays 0 until the window is first opened.
  std::int64_t SpanEnd() const { return spanEnd_; }
  std::int32_t SpanScale() const { return spanScale_; }

  Window window{"Spectrum"};
  DrawingSurface plot{"SpectrumPlot"};
  ScrollBar WidthScrl{"WidthScrl"};
  ScrollBar CenterScrl{"COURSE"};
  Label WidthCaption{"Label1(2)"};
  Label StartCaption{"Label1(1)"};
  Label Statlbl{"Statlbl"};
  Label BeginLbl{"Begin"};
  Label CenterLbl{"Center"};
  Label EndLbl{"End"};

 private:
  void WidthChanged();
  void CenterChanged();
  void ComputeSpan();
  // Rebuilds the plot from its axis and the last bar of each column once the kept drawing has
  // grown long: the picture stays the same, the replay stays short in a long run.
  void CompactPlot();

  App& app_;
  std::int32_t spanWidth_ = 0;
  std::int64_t spanEnd_ = 0;
  std::int32_t spanScale_ = 0;
  std::int32_t spanHalf_ = 0;
  std::size_t axisCommands_ = 0;
  std::uint64_t redraws_ = 0;
};

}  // namespace sv
