#pragma once
// The one thread that makes Hamlib's calls. A backend waits for a silent radio up to its
// time-out for each frame, so a call may take a good part of a second; made on the event loop's
// thread it would hold the window and the network port that long. The driver hands each call to
// this thread and goes on delivering the program's events until the result is back. Everything
// else in the program stays on the event loop's thread: only Hamlib's rig is touched here, one
// call at a time, in the order the calls were handed over; the workers of several drivers in one
// process take turns, as Hamlib's own state is the whole process's.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/event_host.h"

namespace sv {

// How long the event loop's thread waits for a result before it delivers pending events again.
inline constexpr std::chrono::milliseconds kHamlibEventSlice{10};

class HamlibWorker {
 public:
  HamlibWorker() = default;
  // Carries out every call already handed over (closing the rig among them), then ends.
  ~HamlibWorker();
  HamlibWorker(const HamlibWorker&) = delete;
  HamlibWorker& operator=(const HamlibWorker&) = delete;

  // Runs `job` on the worker and returns when it has run; meanwhile the host's events are
  // delivered every slice. A call made from inside those events queues behind this one.
  void Run(const std::function<void()>& job, EventHost& host);
  // Hands `job` over without waiting for it (closing a rig).
  void Post(std::function<void()> job);

  // How many times a Run delivered events while its call was under way.
  std::uint64_t Slices() const { return slices_; }

 private:
  // Queues `job`; the number its completion will be seen by.
  std::uint64_t Queue(std::function<void()> job);
  // True once job `ticket` has run; waits at most `limit` for it.
  bool WaitFor(std::uint64_t ticket, std::chrono::milliseconds limit);
  void Loop(const std::stop_token& stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> jobs_;
  std::uint64_t queued_ = 0;
  std::uint64_t finished_ = 0;
  std::uint64_t slices_ = 0;
  // Started with the first call: a program that never selects a Hamlib radio has no thread.
  std::jthread thread_;
};

}  // namespace sv
