#include "ui/spectrum_window.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/frequency.h"
#include "platform/number_format.h"

namespace sv {

namespace {

constexpr std::int32_t kFullRange = 1000000000;  // 10 GHz
constexpr int kColumns = spectrum_plot::Width + 1;

// "1 Tic =" shows a hundredth of the span in kilohertz, without trailing zeros.
std::string TickText(std::int32_t spanWidth) {
  constexpr std::int64_t kHertzPerTickKhz = 100 * 1000;
  const std::int64_t hertz = Frequency(spanWidth).Hertz();
  std::string decimals = fmt::format("{:05d}", hertz % kHertzPerTickKhz);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  return fmt::format("1 Tic ={}{}{}khz", hertz / kHertzPerTickKhz, decimals.empty() ? "" : ".", decimals);
}

}  // namespace

std::string FormatSpanFreq(std::int32_t f) {
  const Frequency freq(f);
  if (f > 99999999) return FormatNumber(freq.Ghz(), "0.0##") + "ghz";
  if (f > 99999) return FormatNumber(freq.Mhz(), "##0.0") + "mhz";
  return std::to_string(freq.Hertz() / 1000) + "khz";
}

SpectrumWindow::SpectrumWindow(App& app) : app_(app) {
  window.SetCaption("Spectrum Display");
  window.SetBackColor(colors::Black);
  window.SetBounds({6000, 1200, 6480, 4440});
  window.onClose = [this] { Close(); };
  plot.SetBackColor(colors::Black);

  WidthScrl.SetRange(0, static_cast<int>(SpectrumSpans.size()) - 1);
  WidthScrl.SetChanges(1, 1);
  CenterScrl.SetRange(0, 0);
  CenterScrl.SetChanges(1, 1);
  WidthScrl.onChange = WidthScrl.onScroll = [this] { WidthChanged(); };
  CenterScrl.onChange = CenterScrl.onScroll = [this] { CenterChanged(); };

  auto label = [](Label& l, const char* caption, Rgb colour) {
    l.SetCaption(caption);
    l.SetForeColor(colour);
    l.SetBackColor(colors::Black);
  };
  label(WidthCaption, "W I  D T H", spectrum_colors::WidthLabel);
  label(StartCaption, "Start Frequency", spectrum_colors::StartLabel);
  label(Statlbl, "full scale", spectrum_colors::ScaleLabel);
  label(BeginLbl, "0ghz", spectrum_colors::AxisLabel);
  label(CenterLbl, "5ghz", spectrum_colors::AxisLabel);
  label(EndLbl, "10ghz", spectrum_colors::AxisLabel);
}

void SpectrumWindow::Open() {
  if (window.Visible()) return;
  window.Show();
  // The width handler sets up the span and draws, also when the bar already shows the value.
  const int width = std::clamp<int>(app_.SpectrumWidth, 0, static_cast<int>(SpectrumSpans.size()) - 1);
  if (WidthScrl.Value() == width)
    WidthChanged();
  else
    WidthScrl.SetValue(width);
  app_.SpectrumOpen = kTrue;
  if (app_.SpectrumStart > 0 && spanHalf_ > 0) CenterScrl.SetValue(static_cast<int>(app_.SpectrumStart / spanHalf_));
}

void SpectrumWindow::Close() {
  window.Hide();
  app_.SpectrumOpen = kFalse;
}

void SpectrumWindow::ComputeSpan() {
  const int index = std::clamp<int>(app_.SpectrumWidth, 0, static_cast<int>(SpectrumSpans.size()) - 1);
  spanWidth_ = SpectrumSpans[static_cast<std::size_t>(index)];
  spanEnd_ = static_cast<std::int64_t>(app_.SpectrumStart) + spanWidth_;
  spanScale_ = spanWidth_ / spectrum_plot::Width;
  spanHalf_ = spanWidth_ / 2;
}

void SpectrumWindow::WidthChanged() {
  app_.SpectrumWidth = static_cast<std::int16_t>(WidthScrl.Value());
  if (WidthScrl.Value() == 0) app_.SpectrumStart = 0;
  ComputeSpan();
  const auto redraws = redraws_;
  if (spanWidth_ < 100000) {
    CenterScrl.SetRange(0, 10000);
    // A value above the new maximum is pulled down, and that counts as a change of the bar.
    CenterScrl.SetValue(CenterScrl.Value());
  } else {
    CenterScrl.SetRange(0, (kFullRange - spanWidth_) / spanHalf_);
    CenterScrl.SetValue(CenterScrl.Value());
    CenterScrl.SetValue(app_.SpectrumStart > 0 ? static_cast<int>(app_.SpectrumStart / spanHalf_) : 0);
  }
  // When the centre bar moved, its own handler has drawn already, except at the widest span,
  // where that handler does nothing: the plot and its labels must show the new span all the same.
  if (redraws_ == redraws) RedrawSpectrum();
}

void SpectrumWindow::CenterChanged() {
  if (spanWidth_ >= kFullRange || spanHalf_ == 0) return;
  app_.SpectrumStart = static_cast<std::int32_t>(static_cast<std::int64_t>(CenterScrl.Value()) * spanHalf_);
  spanEnd_ = static_cast<std::int64_t>(app_.SpectrumStart) + spanWidth_;
  RedrawSpectrum();
}

void SpectrumWindow::RedrawSpectrum() {
  using namespace spectrum_plot;
  ++redraws_;
  plot.Cls();
  plot.FillRect(0, 0, 5500, 5500, spectrum_colors::Clear);
  plot.Line(Left, Base, Right, Base, spectrum_colors::Axis);
  for (int o = 0; o <= Width; o += 50) {
    if (o % 500 == 0)
      plot.Line(Left + o, 3150, Left + o, 2850, spectrum_colors::Axis);
    else
      plot.Line(Left + o, 3050, Left + o, 2950, spectrum_colors::Axis);
  }
  axisCommands_ = plot.Commands().size();

  auto clampFreq = [](std::int64_t f) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(f, INT32_MIN, INT32_MAX));
  };
  EndLbl.SetCaption(FormatSpanFreq(clampFreq(spanEnd_)));
  CenterLbl.SetCaption(FormatSpanFreq(clampFreq(static_cast<std::int64_t>(app_.SpectrumStart) + spanWidth_ / 2)));
  BeginLbl.SetCaption(FormatSpanFreq(app_.SpectrumStart));
  Statlbl.SetCaption(TickText(spanWidth_));

  for (const MemoryChannel& ch : app_.Store.Channels) {
    if (ch.Freq <= 0 || ch.Signal == 0) continue;
    const bool live = app_.SignalLevel != 0 && app_.Cur.Freq == ch.Freq;
    DrawSpectrumReading(ch.Freq, ch.Signal, live ? spectrum_colors::Live : spectrum_colors::Logged);
  }
}

void SpectrumWindow::DrawSpectrumReading(std::int32_t f, int level, Rgb colour) {
  // "Not open" is the window not shown: opening draws the logged channels before SpectrumOpen is
  // raised.
  if (!window.Visible() || spanScale_ == 0) return;
  if (f > spanEnd_ || f < app_.SpectrumStart) return;
  const int x = static_cast<int>((static_cast<std::int64_t>(f) - app_.SpectrumStart) / spanScale_) + spectrum_plot::Left;
  plot.Line(x, spectrum_plot::Base, x, spectrum_plot::Top, spectrum_colors::Clear);
  // Readings are meter levels; a stored signal beyond the meter's top stays inside the plot.
  plot.Line(x, spectrum_plot::Base, x, 2900 - 100 * std::clamp(level, 0, 12), colour);
  if (plot.Commands().size() > axisCommands_ + 4 * static_cast<std::size_t>(kColumns)) CompactPlot();
}

void SpectrumWindow::CompactPlot() {
  // After the axis the drawing is pairs of lines (wipe, bar), one pair per reading. A column's
  // last pair hides every earlier one there; keeping the last pairs in their order keeps the
  // picture, also where neighbouring columns share a pixel.
  const auto& commands = plot.Commands();
  std::vector<DrawingSurface::Command> axis(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(axisCommands_));
  std::vector<bool> seen(kColumns, false);
  std::vector<DrawingSurface::LineCmd> kept;
  for (std::size_t i = commands.size(); i >= axisCommands_ + 2; i -= 2) {
    const auto& wipe = std::get<DrawingSurface::LineCmd>(commands[i - 2]);
    const auto& bar = std::get<DrawingSurface::LineCmd>(commands[i - 1]);
    const std::size_t column = static_cast<std::size_t>(wipe.x1 - spectrum_plot::Left);
    if (seen[column]) continue;
    seen[column] = true;
    kept.push_back(bar);
    kept.push_back(wipe);
  }
  plot.Cls();
  for (const auto& command : axis) {
    if (const auto* fill = std::get_if<DrawingSurface::FillRectCmd>(&command))
      plot.FillRect(fill->x1, fill->y1, fill->x2, fill->y2, fill->color);
    else if (const auto* line = std::get_if<DrawingSurface::LineCmd>(&command))
      plot.Line(line->x1, line->y1, line->x2, line->y2, line->color);
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) plot.Line(it->x1, it->y1, it->x2, it->y2, it->color);
}

}  // namespace sv
