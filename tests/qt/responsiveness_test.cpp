// The whole program on the Qt host, as a user drives it: a click takes effect at once in every
// mode, with the LOCAL radio and without a time-out too, although an idle program sleeps through
// its listening pauses. Real time is measured, so the bound leaves room for a busy machine (the
// aim is a tenth of a second) and the test runs alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "qt/qt_host.h"
#include "qt/view/main_window_view.h"
#include "app/program.h"
#include "run_probe.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

constexpr milliseconds kBound{200};
// The click comes well into a loop step, when an idle step has settled into its sleep.
constexpr milliseconds kClickAfter{700};

enum class Action { ScanButton, MeterCell, Digit, ManualButton };

struct Case {
  const char* name;
  int mode;  // what the program does when the user acts: 0 Manual, 1 Scan, 2 Search
  Action action;
  int timeout;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ResponsivenessTest : public ::testing::TestWithParam<Case> {
 protected:
  // No configuration file: the defaults, LOCAL with no time-out.
  ScratchDir scratch{"sv-respond"};
  std::filesystem::path dir = scratch.path();
};

TEST_P(ResponsivenessTest, ClickTakesEffectAtOnce) {
  const Case& c = GetParam();
  ASSERT_NE(qApp, nullptr);
  QtHost host(QtHost::Mode::Headless);  // message boxes go to stderr; the widgets are real
  Program program(host, dir / "SORVANTA.INI");
  App& app = program.app;
  view::MainWindowView view(program.window);
  app.StartUp();
  app.Radios[0].Timeout = c.timeout;
  for (int ch = 1; ch <= 20; ++ch) {
    app.Store.Channels[static_cast<std::size_t>(ch)].Freq = 14000000 + ch * 2500;
    app.Store.Channels[static_cast<std::size_t>(ch)].Mode = 1;
    app.Store.Channels[static_cast<std::size_t>(ch)].Valid = kTrue;
  }
  app.Store.SearchBanks[0] = SearchBank{kTrue, 14400000, 14800000, 2500, 1, "", kFalse};
  if (c.mode != 0) program.engine.SelectMode(static_cast<RequestCode>(c.mode));

  std::optional<milliseconds> clicked;
  std::optional<milliseconds> seen;
  std::int32_t tunedTo = -1;
  auto see = [&] {
    if (clicked && !seen) seen = host.Elapsed();
  };
  testing::RunProbe probe(app);
  probe.onLogLine = [&](const std::string& line) {
    if (c.action == Action::ScanButton && line.find("Starting Scan Mode") != std::string::npos) {
      see();
      program.engine.SelectMode(RequestCode::Manual);  // enough: back to Manual so the loop step returns
    }
    if (c.action == Action::MeterCell && line.find(":CH ") != std::string::npos) {
      see();
      app.SignalOff();  // ends the hold, so the loop step returns
    }
  };

  QWidget* target = nullptr;
  switch (c.action) {
    case Action::ScanButton: target = view.WidgetFor(program.window.operations.ScanModeButton[1]); break;
    case Action::ManualButton: target = view.WidgetFor(program.window.operations.ScanModeButton[0]); break;
    case Action::MeterCell: target = view.WidgetFor(program.window.meter.SigLab[4]); break;
    case Action::Digit: target = view.WidgetFor(program.window.vfo.VFOFrq[3]); break;
  }
  ASSERT_NE(target, nullptr);
  QTimer click;
  click.setSingleShot(true);
  QObject::connect(&click, &QTimer::timeout, [&] {
    clicked = host.Elapsed();
    QTest::mouseClick(target, Qt::LeftButton);
    tunedTo = app.Queue.Pending.Freq;
  });
  const milliseconds start = host.Elapsed();
  click.start(static_cast<int>(kClickAfter.count()));

  while (!seen && host.Elapsed() - start < 10s) {
    app.RunRequestStep();
    // The loop has carried out the tune, or has left Scan or Search for Manual (a step of either
    // returns only when the request changes).
    if (c.action == Action::Digit && clicked && app.Cur.Freq == tunedTo) see();
    if (c.action == Action::ManualButton && clicked && app.Queue.Request == RequestCode::Manual) see();
  }
  ASSERT_TRUE(clicked.has_value());
  ASSERT_TRUE(seen.has_value()) << "no effect within 10 s";
  const milliseconds latency = *seen - *clicked;
  std::printf("%s: %lld ms\n", c.name, static_cast<long long>(latency.count()));
  EXPECT_LT(latency, kBound);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ResponsivenessTest,
    ::testing::Values(Case{"ManualScanButtonNoTimeout", 0, Action::ScanButton, 0},
                      Case{"ManualMeterCellNoTimeout", 0, Action::MeterCell, 0},
                      Case{"ManualDigitNoTimeout", 0, Action::Digit, 0},
                      Case{"ScanManualButtonNoTimeout", 1, Action::ManualButton, 0},
                      Case{"ScanDigitNoTimeout", 1, Action::Digit, 0},
                      Case{"SearchDigitNoTimeout", 2, Action::Digit, 0},
                      Case{"ManualScanButtonTimeout240", 0, Action::ScanButton, 240},
                      Case{"ManualMeterCellTimeout240", 0, Action::MeterCell, 240},
                      Case{"ManualDigitTimeout240", 0, Action::Digit, 240},
                      Case{"SearchManualButtonTimeout240", 2, Action::ManualButton, 240}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sv::testing
