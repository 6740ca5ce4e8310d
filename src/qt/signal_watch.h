#pragma once
// Turns SIGINT and SIGTERM into a call made inside the event loop, so the exit sequence runs
// on the program's own thread like a click on File > Exit.

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace sv {

class SignalWatch : public QObject {
  Q_OBJECT
 public:
  explicit SignalWatch(std::function<void()> onSignal);
  ~SignalWatch() override;

  // Runs the action now if a signal has come and not been handled yet: for long work that does
  // not return to the event loop.
  void DeliverPending();

 private:
  std::function<void()> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
  int readFd_ = -1;
};

}  // namespace sv
