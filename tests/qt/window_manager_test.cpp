// The windows under a real window manager: an Xvfb screen of this test's own with openbox on it,
// so that frames, placement and the user's moves are those of a desktop. Without Xvfb or openbox
// the tests skip and say which is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "child_process.h"
#include "core/app.h"
#include "scratch_dir.h"
#include "test_host.h"
#include "qt/view/main_window_view.h"
#include "qt/view/message_log_view.h"
#include "ui/main_window.h"

// Rectangles and points as the failure messages should show them (gtest finds these beside the
// Qt types, in the global namespace).
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << "," << p.y(); }

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(at, end - at)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return std::nullopt;
}

// One screen with openbox managing it, and the application on that screen.
class WindowManagerEnvironment : public ::testing::Environment {
 public:
  static inline std::string skipReason;

  void SetUp() override {
    const auto xvfb = OnPath("Xvfb");
    const auto openbox = OnPath("openbox");
    if (!xvfb || !openbox) {
      skipReason = !xvfb ? "Xvfb is not installed" : "openbox is not installed (scripts/setup.sh installs it)";
      return;
    }
    // Xvfb picks a free display and writes its number on standard output.
    xvfb_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{xvfb->string(), "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        ChildOutput{{}, "/dev/null"});
    if (!xvfb_->WaitForText("\n")) {
      skipReason = "Xvfb did not start: " + xvfb_->StartError();
      return;
    }
    const std::string display = ":" + xvfb_->Output().substr(0, xvfb_->Output().find('\n'));
    openbox_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{openbox->string(), "--sm-disable", "--startup", "/bin/echo openbox ready"},
        ChildOutput{}, std::vector<std::string>{"DISPLAY=" + display});
    if (!openbox_->WaitForText("openbox ready")) {
      skipReason = "openbox did not start on " + display + ": " + openbox_->Output();
      return;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override {
    app_.reset();
    openbox_.reset();
    xvfb_.reset();
  }

 private:
  std::unique_ptr<ChildProcess> xvfb_;
  std::unique_ptr<ChildProcess> openbox_;
  int argc_ = 1;
  char name_[16] = "test_qt_wm";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment);

QString ShotDir() {
  QDir dir(QString::fromLocal8Bit(SV_BINARY_DIR));
  dir.mkpath(QStringLiteral("screenshots"));
  return dir.filePath(QStringLiteral("screenshots"));
}

// Framed by the window manager: its frame lies around the client area.
bool Framed(const QWidget& w) { return w.isVisible() && w.frameGeometry() != w.geometry(); }

struct WindowManagerTest : ::testing::Test {
  void SetUp() override {
    if (!WindowManagerEnvironment::skipReason.empty()) GTEST_SKIP() << WindowManagerEnvironment::skipReason;
    app.SetDisplay(w);
    w.FillModulationLists();
    view = std::make_unique<view::MainWindowView>(w);
    log = std::make_unique<view::MessageLogView>(w.messageLog);
    log->KeepClearOf(view.get(), [this] { return dir / "message_log.geometry"; });
  }

  // Shows the main window and the log as the start of the program does, with no event handled
  // between them, and waits for the window manager to frame and place both.
  void StartWindows() {
    w.ShowMainWindow();
    w.ShowMessageLog();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Framed(*view) && Framed(*log); }, 10000));
    // The log follows the main window to the place the window manager gives it.
    (void)QTest::qWaitFor([this] { return !log->frameGeometry().intersects(view->frameGeometry()); }, 3000);
    // The log looks again at its place for a second and a half while the window manager maps it.
    QTest::qWait(1700);
  }

  ScratchDir dir{"sv-wm"};
  TestHost host;
  App app{host};
  MainWindow w{app};
  std::unique_ptr<view::MainWindowView> view;
  std::unique_ptr<view::MessageLogView> log;
};

TEST_F(WindowManagerTest, LogOpensBesideTheMainWindowClearOfItsControlsAndShowsWholeLines) {
  const std::string lines[] = {"Entering Manual Mode", "CH 012 0146.52000mhz FM  S09", "storing channels 5 to 999 into the radio",
                               "Load All done: 997 channels read, 3 did not answer (17, 402, 998)"};
  for (const std::string& line : lines) app.LogMessage(line);
  StartWindows();
  const QRect main = view->frameGeometry();
  const QRect mine = log->frameGeometry();
  EXPECT_FALSE(mine.intersects(main)) << "log " << mine.x() << "," << mine.y() << " " << mine.width() << "x"
                                      << mine.height() << " over main " << main.x() << "," << main.y() << " "
                                      << main.width() << "x" << main.height();
  EXPECT_TRUE(view->screen()->availableGeometry().contains(mine)) << "the log lies on the screen";
  const QFontMetrics metrics(log->font());
  for (const std::string& line : app.MessageLines)
    EXPECT_GE(log->width(), metrics.horizontalAdvance(QString::fromStdString(line)) + 4) << line;
  EXPECT_FALSE(log->UserPlaced());

  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QPixmap shot = view->screen()->grabWindow(0);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.copy(main.united(mine)).save(ShotDir() + "/main_window_with_log.png"));
}

// Qt learns a window's frame from what the window manager says about it. Openbox maps a log put
// back where it was asked, and the frame Qt then reports may be none, or the size of the one-pixel
// frame openbox starts with, until the window next moves. The place is judged by the client area,
// which the X server reports as it is; the frame openbox draws around it is the main window's.
TEST_F(WindowManagerTest, ThePlaceTheUserGivesTheLogIsKeptForTheNextRun) {
  StartWindows();
  const QPoint chosen(40, 700);
  log->move(chosen);  // as a drag by its title bar would
  ASSERT_TRUE(QTest::qWaitFor([this, chosen] { return log->pos() == chosen; }, 5000))
      << log->pos().x() << "," << log->pos().y();
  EXPECT_TRUE(log->UserPlaced());
  const QRect left = log->geometry();
  const QPoint titleBar = view->geometry().topLeft() - view->frameGeometry().topLeft();
  ASSERT_EQ(left.topLeft() - titleBar, chosen) << "the log's frame is drawn as the main window's";
  w.messageLog.window.Hide();  // closing it, or the program's exit, keeps the place
  ASSERT_TRUE(fs::exists(dir / "message_log.geometry"));

  // The next run: a new log window on the same configuration folder opens where the user left it.
  log.reset();
  log = std::make_unique<view::MessageLogView>(w.messageLog);
  log->KeepClearOf(view.get(), [this] { return dir / "message_log.geometry"; });
  w.ShowMessageLog();
  ASSERT_TRUE(QTest::qWaitFor([this] { return log->windowHandle() && log->windowHandle()->isExposed(); }, 10000));
  // A window manager that mapped it elsewhere has it put back.
  (void)QTest::qWaitFor([this, left] { return log->geometry() == left; }, 3000);
  EXPECT_EQ(log->geometry(), left);
  EXPECT_TRUE(log->UserPlaced());
  // Nothing moves it once it is seen there, as a correction made when the frame comes in would.
  QTest::qWait(500);
  EXPECT_EQ(log->geometry(), left);
}

}  // namespace
}  // namespace sv::testing
