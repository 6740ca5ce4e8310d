#pragma once
// Runs the Qt loop in real time until a condition holds or a deadline passes: for tests whose
// other side is a real process or socket.

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <functional>

namespace sv::testing {

inline bool RunLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

// The loop for this long, whatever happens.
inline void RunLoopFor(std::chrono::milliseconds time) {
  RunLoopUntil([] { return false; }, time);
}

}  // namespace sv::testing
