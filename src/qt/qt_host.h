#pragma once
// The host on Qt's event loop, for the desktop and the headless run. A yield processes what is
// pending and, when nothing is, sleeps until the next event or a short while at most: timers,
// input and the serial descriptor all wake it.

#include <QObject>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "platform/event_host.h"

namespace sv {

class QtHost : public QObject, public EventHost {
  Q_OBJECT
 public:
  enum class Mode { Desktop, Headless };
  explicit QtHost(Mode mode);
  ~QtHost() override;

  void Yield() override;
  void YieldBriefly() override;
  void YieldUntil(std::chrono::milliseconds deadline) override;
  std::optional<std::chrono::milliseconds> LastUserInput() override { return lastInput_; }
  MsgResult MessageBox(const MessageBoxRequest& request) override;
  void Beep() override;
  void SetWaitCursor(bool wait) override;
  DateTime Now() override;
  std::chrono::milliseconds Elapsed() override;
  double Random() override;
  void TimerStarted(Timer& timer) override;
  void TimerStopped(Timer& timer) override;
  void WatchReadable(int fd) override;
  [[noreturn]] void EndProgram(int status) override;
  void HonourTermination() override {
    if (terminationCheck_) terminationCheck_();
  }
  // What HonourTermination runs: the check of the termination signals.
  void SetTerminationCheck(std::function<void()> check) { terminationCheck_ = std::move(check); }
  void SetScanning(bool scanning) override { scanning_ = scanning; }
  // How many yields have slept so far, waiting for an event with nothing pending.
  std::uint64_t Sleeps() const { return sleeps_; }

 protected:
  // Notes every click and key on its way to a widget.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RearmWatch();
  // The serial descriptor holds bytes no one has taken yet.
  bool InputWaiting() const;

  // Yields in a row after an event that deliver what is pending without sleeping.
  static constexpr int kBusyYields = 2;
  // The same while Scan or Search runs: a step of theirs yields up to three times between its last
  // exchange with the radio and the next step's first (a signal pass, a dwell pass, the step's
  // own), more with a longer listening dwell. A sleep in any of them leaves the line idle for a
  // millisecond a channel; a step always talks to the radio, so a streak this long means there is
  // no radio traffic at all, and the yields sleep from then on as they do when idle.
  static constexpr int kBusyYieldsScanning = 8;

  Mode mode_;
  // The longest a yield sleeps when nothing is pending.
  static constexpr std::chrono::milliseconds kIdleWait{1};
  static constexpr std::chrono::milliseconds kIdleWaitNoRadio{16};
  int idleStreak_ = 0;
  bool guardFired_ = false;
  bool scanning_ = false;
  std::uint64_t sleeps_ = 0;
  QElapsedTimer clock_;
  QTimer guard_;
  std::map<Timer*, std::unique_ptr<QTimer>> timers_;
  std::unique_ptr<QSocketNotifier> watch_;
  int watchedFd_ = -1;
  std::mt19937_64 random_;
  bool waitCursor_ = false;
  std::optional<std::chrono::milliseconds> lastInput_;
  std::function<void()> terminationCheck_;
};

}  // namespace sv
