// The main window as a newcomer meets it: hints under the pointer, the radio's state in the
// status bar, the wheel over a digit, displays that grow with the window, the keys with the
// main window at start, a place kept between runs; the log's long lines; Escape in the progress
// window; typed digits in the baud list.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>

#include "app/program.h"
#include "qt/desktop.h"
#include "qt/view/global_parms_view.h"
#include "qt/view/radio_parms_view.h"
#include "qt/view/transfer_progress_view.h"
#include "qt_fixture.h"
#include "scratch_dir.h"
#include "ui/message_log_place.h"
#include "sample_panels.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

// Checks the window classes from both sides: a change in the program's state is read back from the
// widgets, and input sent to the widgets is read back from the state. WidgetFor gives the widget
// that stands for a control of the window model. Sizes are read after Settle, because Qt does part
// of its layout work through posted events. Pictures for a person to look at go to the folder
// returned here, which is made in the build tree if it is not there yet.
QString ShotDir() {
  QDir dir(QString::fromLocal8Bit(SV_BINARY_DIR));
  dir.mkpath(QStringLiteral("screenshots"));
  return dir.filePath(QStringLiteral("screenshots"));
}

// Handling one event can post others, such as a layout request after a resize, so a single pass
// may leave work undone.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Qt counts wheel turns in eighths of a degree, and a usual notch is 15 degrees, so 120 is one
// notch away from the user and -60 half a notch back. sendEvent delivers at once, so the result
// can be read without Settle.
void Wheel(QWidget* w, int degreesTimesEight) {
  const QPoint at = w->rect().center();
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, degreesTimesEight), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// The controls under `root` that show no hint, and how many were looked at.
std::pair<std::vector<std::string>, int> Unhinted(QWidget* root) {
  std::vector<std::string> missing;
  int checked = 0;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                         qobject_cast<QComboBox*>(widget) || qobject_cast<QScrollBar*>(widget) ||
                         qobject_cast<QLabel*>(widget);
    // Qt's own parts of composite widgets (a list's popup, the menu bar's buttons) are not ours.
    bool part = false;
    // The walk stops below root, so a root that is itself a scroll area does not rule out its own
    // children.
    for (QWidget* p = widget->parentWidget(); p && p != root; p = p->parentWidget())
      part = part || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QMenuBar*>(p);
    // isHidden() is true only for a widget that was hidden itself. isVisible() would be false for
    // everything in a dialog that is never shown, and nothing would be checked.
    if (!control || part || widget->isHidden()) continue;
    ++checked;
    if (widget->toolTip().isEmpty())
      missing.push_back(std::string(widget->metaObject()->className()) + " \"" +
                        widget->property("text").toString().toStdString() + "\"");
  }
  return {missing, checked};
}

TEST_F(ViewTest, EveryControlOfTheMainWindowAndItsDialogsHasAHint) {
  view::RadioParmsView radio(w.radioParms);
  view::GlobalParmsView global(w.globalParms);
  view::SpectrumView spectrum(w.spectrum);
  struct Case {
    const char* name;
    QWidget* root;
    // A floor for the number of controls looked at, so that a search that finds nothing cannot
    // pass as "no hint missing".
    int least;
  };
  for (const Case& c : {Case{"main window", view.get(), 80}, Case{"Radio Parms", &radio, 25},
                        Case{"Global Parms", &global, 8}, Case{"Spectrum", &spectrum, 8}}) {
    const auto [missing, checked] = Unhinted(c.root);
    EXPECT_GE(checked, c.least) << c.name;
    for (const std::string& m : missing) ADD_FAILURE() << c.name << ": " << m << " has no hint";
  }
}

TEST_F(ViewTest, StatusBarShowsTheRadiosState) {
  app.Radios[0].Protocol = Protocol::Kenwood;
  app.Radios[0].ComPort = 1;
  app.Radios[0].BaudIndex = 4;
  // Stands in for the lookup of a port's device, so the text does not depend on the serial ports
  // of the machine.
  w.windowStatus.portDevice = [](int) { return fs::path("/dev/null"); };
  w.ShowSelectedRadio();
  auto* label = dynamic_cast<QLabel*>(view->WidgetFor(w.windowStatus.StatusLbl));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(view->statusBar()->isAncestorOf(label));
  EXPECT_EQ(label->text(), "KENWOOD on COM1 (/dev/null), 9600 baud, answering");
}

TEST_F(ViewTest, TheWheelOverADigitStepsIt) {
  app.Cur.Freq = 14550000;
  app.Queue.StepRequests = app.Queue.RequestsPosted;
  // Frequencies count in 10 Hz, so one notch on this digit turns 145.5 MHz into 146.5 MHz:
  // 14550000 + 100000 = 14650000.
  Wheel(view->WidgetFor(w.vfo.VFOFrq[3]), 120);
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Freq, 14650000);
  // A touchpad's small turns add up to whole notches.
  Wheel(view->WidgetFor(w.vfo.VFOFrq[3]), -60);
  EXPECT_EQ(app.Queue.Pending.Freq, 14650000);
  // The first half notch changed nothing; this one completes 120 and takes the digit back by one.
  Wheel(view->WidgetFor(w.vfo.VFOFrq[3]), -60);
  EXPECT_EQ(app.Queue.Pending.Freq, 14550000);

  app.StepValue = 1;
  // Two notches in one event make two steps of 1000, so 1 becomes 2001.
  Wheel(view->WidgetFor(w.vfo.VFOStp[5]), 240);
  EXPECT_EQ(app.StepValue, 2001);
}

TEST_F(ViewTest, DisplaysGrowWithTheWindowAndItCanBeMadeSmallAgain) {
  view->show();
  Settle();
  // Taken before the window grows, as the base for the sizes below and as the limit that growing
  // must not raise.
  const QSize smallest = view->minimumSize();
  const auto* digit = dynamic_cast<QLabel*>(view->WidgetFor(w.vfo.VFOFrq[0]));
  const auto* cell = dynamic_cast<QLabel*>(view->WidgetFor(w.meter.SigLab[0]));
  const int digitHeight = digit->sizeHint().height();
  const int cellWidth = cell->width();

  view->resize(smallest.width() * 3 / 2, smallest.height() * 3 / 2);
  Settle();
  EXPECT_GE(view->DisplayScale(), 1.5) << "the displays take what the window offers";
  EXPECT_LE(view->minimumSizeHint().width(), view->width());
  EXPECT_LE(view->minimumSizeHint().height(), view->height());
  // The bound is 5/4 although the window grew by 3/2, which leaves room for rounding in the font
  // and the layout.
  EXPECT_GT(digit->sizeHint().height(), digitHeight * 5 / 4);
  EXPECT_GT(cell->width(), cellWidth * 5 / 4);
  // If the grown displays raised the minimum size, the user could no longer shrink the window.
  EXPECT_EQ(view->minimumSize(), smallest) << "the window can be made small again";
  EXPECT_LE(view->centralWidget()->minimumSizeHint().height() + view->statusBar()->height() +
                view->menuBar()->height(),
            view->height())
      << "the grown panel fits the window";

  view->resize(smallest);
  Settle();
  // Back at the smallest size the scale must be exactly 1, so growing and shrinking leaves nothing
  // behind.
  EXPECT_DOUBLE_EQ(view->DisplayScale(), 1.0);
  EXPECT_EQ(digit->sizeHint().height(), digitHeight);
}

TEST_F(ViewTest, EscapeInTheProgressWindowStops) {
  view::TransferProgressView progress(w.transfer, view.get());
  int stops = 0;
  w.transfer.onStop = [&stops] { ++stops; };
  w.BeginTransfer("Load All", 999);
  Settle();
  // The key goes to the progress window itself, so the test does not depend on which window has
  // the focus.
  QTest::keyClick(&progress, Qt::Key_Escape);
  EXPECT_EQ(stops, 1);
  w.EndTransfer();
}

TEST_F(ViewTest, ALongLogLineCanBeReadWhole) {
  view::MessageLogView log(w.messageLog);
  const std::string line = "User guide not shown (no web browser): open /usr/share/sorvanta/guide/index.html yourself";
  app.LogMessage(line);
  w.ShowMessageLog();
  // Narrower than the line, so that the horizontal scroll bar is needed.
  log.resize(320, log.height());
  Settle();
  auto* area = log.findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  QScrollBar* bar = area->horizontalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_GE(bar->height(), bar->sizeHint().height()) << "not clipped";
  const int lineWidth = area->fontMetrics().horizontalAdvance(QString::fromStdString(app.MessageLines[0]));
  // The bar's maximum plus the width of the view is the full width that scrolling can reach.
  EXPECT_GE(bar->maximum() + area->viewport()->width(), lineWidth) << "scrolling reaches the line's end";
  EXPECT_GE(area->viewport()->height(), 10 * area->fontMetrics().height()) << "all ten lines above the bar";
  EXPECT_TRUE(log.grab().save(ShotDir() + "/message_log_long_line.png"));
}

TEST(TypedBaud, TypingDigitsPicksTheRate) {
  TestApplication();
  struct Case {
    const char* typed;
    int index;
  };
  // The digits typed so far pick the first rate that begins with them: "1" stops at index 1, and
  // "19" goes on to index 5. "7" begins none of the rates, so the list stays at index 0.
  for (const Case& c : {Case{"9", 4}, Case{"19", 5}, Case{"1", 1}, Case{"48", 3}, Case{"7", 0}}) {
    TestHost host;
    App app{host};
    MainWindow w{app};
    app.SetDisplay(w);
    view::RadioParmsView dialog(w.radioParms);
    w.radioParms.BaudCmb.Clear();
    for (const char* rate : BaudRates) w.radioParms.BaudCmb.AddItem(rate);
    w.radioParms.BaudCmb.SetListIndex(0);
    QComboBox* baud = nullptr;
    // The dialog holds several lists, and the baud list is known by its six entries and the "
    // 9600" at index 4, with its leading blank.
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
      if (combo->count() == 6 && combo->itemText(4) == " 9600") baud = combo;
    ASSERT_NE(baud, nullptr);
    QTest::keyClicks(baud, c.typed);
    EXPECT_EQ(w.radioParms.BaudCmb.ListIndex(), c.index) << c.typed;
    // Both the model and the widget are checked, since the choice has to travel from the list to
    // the model.
    EXPECT_EQ(baud->currentIndex(), c.index) << c.typed;
  }
}

// The window's picture with the hint showing over it, where the screen shows it.
QImage WithToolTip(QWidget* window) {
  QImage shot = window->grab().toImage();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // The hint is a top-level window of its own, so grab() on the main window leaves it out. Its
    // class is private to Qt and can only be found by name.
    if (!top->inherits("QTipLabel") || !top->isVisible()) continue;
    QPainter p(&shot);
    // Both positions are on the screen, and their difference is the hint's place inside the
    // picture.
    p.drawPixmap(top->geometry().topLeft() - window->geometry().topLeft(), top->grab());
  }
  return shot;
}

// A Kenwood receiver in Manual on the calling channel, the panels filled, a signal at S9.
void FillFrontPanel(App& app, MainWindow& w, TestHost& host) {
  app.Radios[0].Protocol = Protocol::Kenwood;
  app.Radios[0].ComPort = 1;
  app.Radios[0].BaudIndex = 4;
  for (int n = 0; n < kRadioCount; ++n)
    app.Radios[static_cast<std::size_t>(n)].Name = RadioProfile::PadName(n == 0 ? "TS-2000" : "(not defined)");
  w.windowStatus.portDevice = [](int) { return fs::path("/dev/null"); };
  w.RegisterDigitFont();
  w.FillRadioSelector();
  w.ShowMemoryButtonCaption();
  w.SetSpeedBar(25);
  FillSamplePanels(app, w, host.Now());
  w.RewriteVfo();
  w.ShowChannelDigits();
  w.ShowStepDigits();
  w.ShowSelectedRadio();
  app.SignalLevel = 9;
  w.RefreshMeter();
  w.SelectModeButton(RequestCode::Manual);
}

// Looked at by a person: the window at its smallest, and at 1500x900 with a hint and the status
// bar showing.
TEST_F(ViewTest, MainWindowSmallestAndLargeWithAHint) {
  FillFrontPanel(app, w, host);
  view->show();
  view->resize(view->minimumSize());
  Settle();
  ASSERT_TRUE(view->grab().save(ShotDir() + "/main_window_smallest.png"));
  // The smallest window has to fit a 1024x768 screen.
  EXPECT_LE(view->width(), 1024);
  EXPECT_LE(view->height(), 768);

  view->resize(1500, 900);
  Settle();
  QWidget* digit = view->WidgetFor(w.vfo.VFOFrq[4]);
  // The hint is shown by hand, as there is no pointer resting on the digit to bring it up.
  QToolTip::showText(digit->mapToGlobal(digit->rect().bottomLeft()), digit->toolTip(), digit);
  Settle();
  ASSERT_TRUE(WithToolTip(view.get()).save(ShotDir() + "/main_window_1500x900.png"));
  EXPECT_GT(view->DisplayScale(), 1.0);
  QToolTip::hideText();
}

// The program at start: the keys are the main window's, and its place is the one kept.
TEST(DesktopStart, KeysGoToTheMainWindowAndItsPlaceIsKept) {
  TestApplication();
  const ScratchDir scratch("sv-desktop-start");
  const fs::path dir = scratch.path();
  // Written before the program starts, so that the main window finds a place to return to.
  ASSERT_TRUE(WriteKeptPlace(dir / "main_window.geometry", {60, 50, 1100, 700}));
  TestHost host;
  Program program(host, dir / "SORVANTA.INI");
  QRect placed;
  {
    Desktop desktop(program);
    program.app.StartUp();
    Settle();
    view::MainWindowView* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = dynamic_cast<view::MainWindowView*>(w); v && v->isVisible()) main = v;
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(QApplication::activeWindow(), main) << "not the message log";
    EXPECT_EQ(main->size(), QSize(1100, 700));
    main->resize(1000, 650);
    Settle();
    placed = main->geometry();
  }
  const std::optional<ScreenRect> kept = ReadKeptPlace(dir / "main_window.geometry");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->width, 1000);
  EXPECT_EQ(kept->height, 650);
  // Compared with where the window really was, not with the 60 written above, since the window
  // system may have moved it.
  EXPECT_EQ(kept->left, placed.left());
}

}  // namespace
}  // namespace sv::testing
