#include "qt/qt_host.h"

#include <sys/ioctl.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/cp1252.h"
#include "platform/forms/timer.h"

namespace sv {

namespace {

QString FromStored(const std::string& text) { return QString::fromStdString(StoredTextToUtf8(text)); }

// Message texts break their lines with a carriage return; a terminal and Qt want a line feed.
std::string DisplayLines(std::string text) {
  for (std::size_t at = 0; (at = text.find('\r', at)) != std::string::npos;) {
    if (at + 1 < text.size() && text[at + 1] == '\n')
      text.erase(at, 1);
    else
      text[at] = '\n';
  }
  return text;
}

}  // namespace

QtHost::QtHost(Mode mode) : mode_(mode), random_(std::random_device{}()) {
  clock_.start();
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
  guard_.setSingleShot(true);
  guard_.setTimerType(Qt::PreciseTimer);
  connect(&guard_, &QTimer::timeout, this, [this] { guardFired_ = true; });
}

QtHost::~QtHost() = default;

bool QtHost::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      lastInput_ = Elapsed();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void QtHost::YieldBriefly() {
  RearmWatch();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  idleStreak_ = 1;
}

void QtHost::YieldUntil(std::chrono::milliseconds deadline) {
  RearmWatch();
  const auto left = deadline - Elapsed();
  // Bytes that arrived since the caller looked leave the notifier asleep: sleeping now would
  // wait out the whole time-out with the answer already there.
  if (left <= std::chrono::milliseconds{0} || InputWaiting()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    idleStreak_ = 1;
    return;
  }
  guardFired_ = false;
  guard_.start(static_cast<int>(std::min<std::int64_t>(left.count(), 1'000'000)));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  guard_.stop();
  idleStreak_ = guardFired_ ? idleStreak_ + 1 : 0;
}

void QtHost::Yield() {
  RearmWatch();
  // Right after a click or a key the program has the user's work to do: no yield sleeps then.
  const int busyYields = scanning_ ? kBusyYieldsScanning : kBusyYields;
  if (idleStreak_ < busyYields || UserJustActed()) {
    // Right after an event the program is busy: deliver what is pending without sleeping, as
    // the loops between radio exchanges expect. Scan yields twice between one channel's last
    // signal read and the next channel's tune (after the listening pass, after the channel); a
    // sleep in either would leave the line idle for a millisecond a channel, a tenth of a short
    // AOR3000 step at 9600 baud. A loop that goes on yielding with nothing to do sleeps from
    // then on.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    idleStreak_ = UserJustActed() ? 1 : idleStreak_ + 1;
    return;
  }
  // A yield that finds nothing sleeps until the next event, but never long: with a radio
  // attached its bytes wake the loop at once and a short sleep keeps the fixed-count waits of a
  // radio without time-out brisk, as it does while Scan or Search works; otherwise only the user
  // or a timer can wake the loop, so the sleep grows while the program stays idle and an idle
  // program costs next to nothing.
  const auto cap = watch_ || scanning_ ? kIdleWait : kIdleWaitNoRadio;
  const auto wait = std::min(cap, std::chrono::milliseconds{1LL << std::min(idleStreak_ - busyYields, 4)});
  guardFired_ = false;
  ++sleeps_;
  guard_.start(static_cast<int>(wait.count()));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  guard_.stop();
  idleStreak_ = guardFired_ ? idleStreak_ + 1 : 0;
}

MsgResult QtHost::MessageBox(const MessageBoxRequest& request) {
  if (mode_ == Mode::Headless || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "%s: %s\n", request.title.c_str(), DisplayLines(request.text).c_str());
    std::fflush(stderr);
    return request.defaultButton;
  }
  QMessageBox box;
  box.setWindowTitle(FromStored(request.title));
  box.setText(FromStored(DisplayLines(request.text)));
  switch (request.icon) {
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
  }
  if (request.buttons == MsgButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(request.defaultButton == MsgResult::No ? QMessageBox::No : QMessageBox::Yes);
  } else if (request.buttons == MsgButtons::YesNoCancel) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(request.defaultButton == MsgResult::No       ? QMessageBox::No
                         : request.defaultButton == MsgResult::Cancel ? QMessageBox::Cancel
                                                                      : QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  const int pressed = box.exec();
  if (request.buttons == MsgButtons::Ok) return MsgResult::Ok;
  if (pressed == QMessageBox::Yes) return MsgResult::Yes;
  if (pressed == QMessageBox::No) return MsgResult::No;
  // Escape and the title bar are Cancel where the box offers one.
  if (request.buttons == MsgButtons::YesNoCancel) return MsgResult::Cancel;
  return request.defaultButton;  // closed by the title bar
}

void QtHost::Beep() {
  if (mode_ == Mode::Desktop && qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void QtHost::SetWaitCursor(bool wait) {
  if (wait == waitCursor_ || mode_ != Mode::Desktop) return;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  waitCursor_ = wait;
  if (wait)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

DateTime QtHost::Now() { return ToLocalDateTime(std::chrono::system_clock::now()); }

std::chrono::milliseconds QtHost::Elapsed() { return std::chrono::milliseconds{clock_.elapsed()}; }

double QtHost::Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }

void QtHost::TimerStarted(Timer& timer) {
  // One QTimer per timer model, kept for the run: the radio timer starts and stops around every
  // receive wait, and deleting QTimers would need a return to an outer event loop.
  auto& qtimer = timers_[&timer];
  if (!qtimer) {
    qtimer = std::make_unique<QTimer>();
    qtimer->setTimerType(Qt::PreciseTimer);
    connect(qtimer.get(), &QTimer::timeout, this, [this, &timer] {
      if (timers_.count(&timer)) timer.Fire();
    });
  }
  qtimer->start(static_cast<int>(timer.Interval().count()));
}

void QtHost::TimerStopped(Timer& timer) {
  auto it = timers_.find(&timer);
  if (it != timers_.end()) it->second->stop();
}

void QtHost::WatchReadable(int fd) {
  if (fd == watchedFd_) {
    RearmWatch();
    return;
  }
  watch_.reset();
  watchedFd_ = fd;
  if (fd < 0) return;
  watch_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  // Each arrival only wakes the yield; the notifier sleeps until the bytes have been taken, so
  // unread input never turns the loop into a spin.
  connect(watch_.get(), &QSocketNotifier::activated, this, [this] { watch_->setEnabled(false); });
}

bool QtHost::InputWaiting() const {
  if (!watch_ || watch_->isEnabled()) return false;
  int waiting = 0;
  return ::ioctl(watchedFd_, FIONREAD, &waiting) == 0 && waiting > 0;
}

void QtHost::RearmWatch() {
  if (!watch_ || watch_->isEnabled()) return;
  int waiting = 0;
  if (::ioctl(watchedFd_, FIONREAD, &waiting) == 0 && waiting == 0) watch_->setEnabled(true);
}

void QtHost::EndProgram(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace sv
