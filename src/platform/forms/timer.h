#pragma once
#include <chrono>

#include "platform/event_host.h"
#include "platform/forms/control.h"

namespace sv {

// A window-system timer: while enabled it fires every `Interval` inside the host's yields.
class Timer : public Control {
 public:
  Timer(EventHost& host, std::string name = {}) : Control(std::move(name)), host_(host) {}
  ~Timer() override {
    if (running_) host_.TimerStopped(*this);
  }

  std::chrono::milliseconds Interval() const { return interval_; }
  void SetInterval(std::chrono::milliseconds interval) {
    interval_ = interval;
    Restart();
  }
  bool Running() const { return running_; }
  void Start() {
    running_ = true;
    Restart();
  }
  void Stop() {
    if (!running_) return;
    running_ = false;
    host_.TimerStopped(*this);
  }

  // Called by the host when the interval has passed.
  void Fire() {
    if (running_ && onTimer) onTimer();
  }

  std::function<void()> onTimer;

 private:
  // A timer with interval 0 does not run, as on the window system.
  void Restart() {
    if (!running_) return;
    host_.TimerStopped(*this);
    if (interval_.count() > 0) host_.TimerStarted(*this);
  }
  EventHost& host_;
  std::chrono::milliseconds interval_{0};
  bool running_ = false;
};

}  // namespace sv
