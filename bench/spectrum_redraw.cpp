// The Spectrum window with 1000 logged channels: opening it, and redrawing after one step of the
// centre bar, both as the window model builds its drawing and with the Qt view painting it.
// Target: each under 20 ms.
//
// Usage: bench_spectrum_redraw [ROUNDS]   (runs on the offscreen platform unless QT_QPA_PLATFORM is set)

#include <time.h>

#include <QApplication>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include <fmt/format.h>

#include "core/app.h"
#include "test_host.h"
#include "qt/view/spectrum_view.h"
#include "ui/main_window.h"
#include "bench_help.h"

namespace {

using Clock = std::chrono::steady_clock;

// This thread's processor time: on a machine shared with other work, the wall clock also counts
// the time the thread waited for a core.
double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Figures {
  double median = 0;
  double worst = 0;
  double cpuMedian = 0;
  double cpuWorst = 0;
};

Figures Measure(int rounds, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    const auto t0 = Clock::now();
    const double c0 = CpuMs();
    work();
    cpu.push_back(CpuMs() - c0);
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2], cpu.back()};
}

void Report(const char* what, const Figures& f) {
  fmt::print("{:<46} wall median {:6.2f} ms, worst {:6.2f} ms; CPU median {:6.2f} ms, worst {:6.2f} ms ({})\n",
             what, f.median, f.worst, f.cpuMedian, f.cpuWorst,
             f.median < 20.0 ? "median under the 20 ms target" : "median OVER the 20 ms target");
}

}  // namespace

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_spectrum_redraw [ROUNDS]\n"
                            "Opens the Spectrum window with 1000 logged channels and times its redraws (offscreen unless\n"
                            "QT_QPA_PLATFORM is set).\n"
                            "  ROUNDS  redraws to time (default 50)\n"))
    return 0;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qapp(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

  sv::TestHost host;
  sv::App app{host};
  sv::MainWindow window{app};
  app.SetDisplay(window);
  // 1000 logged channels between 100 and 300 MHz, every level.
  for (int n = 0; n < sv::kChannelCount; ++n) {
    auto& ch = app.Store.Channels[static_cast<std::size_t>(n)];
    ch.Freq = 10000000 + n * 20000;
    ch.Signal = static_cast<std::uint8_t>(1 + n % 12);
  }
  sv::SpectrumWindow& spectrum = window.spectrum;
  auto reopen = [&] {
    spectrum.Close();
    app.SpectrumWidth = 3;  // 200 MHz
    app.SpectrumStart = 10000000;
  };
  auto open = [&] { window.FindMenu("ViewSpectrum")->Click(); };
  // One step to the right and back, so every round draws the same span.
  auto stepPrepare = [&] {
    if (!spectrum.window.Visible()) open();
    spectrum.CenterScrl.SetValue(1);
  };
  auto step = [&] { spectrum.CenterScrl.Step(-1); };

  fmt::print("Spectrum window, {} logged channels, {} rounds\n", sv::kChannelCount, rounds);
  Report("model: open (span, labels, every bar)", Measure(rounds, reopen, open));
  Report("model: centre bar step, full redraw", Measure(rounds, stepPrepare, step));
  fmt::print("  drawing after the step: {} commands\n", spectrum.plot.Commands().size());

  sv::view::SpectrumView view(spectrum);
  auto paint = [&] {
    const QPixmap shot = view.grab();
    if (shot.isNull()) std::abort();
  };
  // The very first showing also creates the platform window; it is counted on its own.
  reopen();
  QApplication::processEvents();
  const auto t0 = Clock::now();
  open();
  QApplication::processEvents();
  paint();
  fmt::print("{:<46} wall {:6.2f} ms (once per run)\n", "Qt view: first open, creating the window",
             std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  Report("Qt view: open and paint", Measure(rounds, [&] { reopen(); QApplication::processEvents(); }, [&] {
           open();
           QApplication::processEvents();
           paint();
         }));
  Report("Qt view: centre bar step, redraw and paint", Measure(rounds, [&] {
           stepPrepare();
           QApplication::processEvents();
         }, [&] {
           step();
           QApplication::processEvents();
           paint();
         }));
  return 0;
}
