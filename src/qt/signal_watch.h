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

 private:
  std::function<void()> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace sv
