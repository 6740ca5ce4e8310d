#pragma once
// The deterministic host: a virtual clock that moves only when a yield finds nothing to deliver,
// scripted user actions at given times, and scripted answers to message boxes.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/event_host.h"

namespace sv {

// Thrown by EndProgram so a test can watch the exit sequence end the run.
struct ProgramEnded {
  int status = 0;
};

// Thrown by a yield once the virtual clock has passed the host's time bound: a loop that should
// have ended fails its test instead of running on (and growing) for ever. Not a ProgramEnded, so
// a test that waits for the exit sequence does not take it for one.
struct VirtualTimeExceeded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Longer than any test runs the loop for, and longer than the engine tests' own one-hour cut-off,
// which ends a mode with a message of its own.
inline constexpr std::chrono::milliseconds kDefaultTimeBound = std::chrono::hours{2};

class TestHost : public EventHost {
 public:
  TestHost();

  void Yield() override;
  // Delivers what is due and never moves the clock: work that goes on at once.
  void YieldBriefly() override;
  MsgResult MessageBox(const MessageBoxRequest& request) override;
  void Beep() override { ++beeps_; }
  void SetWaitCursor(bool wait) override { waitCursor_ = wait; }
  DateTime Now() override { return start_ + now_; }
  std::chrono::milliseconds Elapsed() override { return now_; }
  double Random() override;
  void TimerStarted(Timer& timer) override;
  void TimerStopped(Timer& timer) override;
  void WatchReadable(int fd) override { watchedFd_ = fd; }
  [[noreturn]] void EndProgram(int status) override { throw ProgramEnded{status}; }
  void HonourTermination() override;

  // --- scripting ---
  // Runs `action` inside the first yield at or after virtual time `at`.
  void At(std::chrono::milliseconds at, std::function<void()> action);
  void After(std::chrono::milliseconds delay, std::function<void()> action) { At(now_ + delay, std::move(action)); }
  // Answers for the next message boxes, in order; without one a box takes its default button.
  void AnswerNextBox(MsgResult answer) { answers_.push_back(answer); }
  // How far the clock moves in a yield that delivers nothing.
  void SetIdleStep(std::chrono::milliseconds step) { idleStep_ = step; }
  void SetStartTime(DateTime start) { start_ = start; }
  void SetRandomValues(std::vector<double> values) { randoms_ = std::move(values); }
  // Runs `action` at the n-th call of HonourTermination from now (1: the next one), as a
  // termination signal that arrives in the middle of long work would.
  void TerminateAtCheck(int n, std::function<void()> action) {
    terminationChecksLeft_ = n;
    termination_ = std::move(action);
  }
  int TerminationChecks() const { return terminationChecks_; }
  // The virtual time after which every yield throws VirtualTimeExceeded.
  void SetTimeBound(std::chrono::milliseconds bound) { bound_ = bound; }
  std::chrono::milliseconds TimeBound() const { return bound_; }
  // Moves the clock without yielding.
  void Advance(std::chrono::milliseconds by) { now_ += by; }
  // Yields until `done` holds or `limit` of virtual time has passed; true when `done` held.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

  // --- observations ---
  // Yields that could wait (the clock moves when they find nothing), and brief ones that never do.
  std::uint64_t Yields() const { return yields_; }
  std::uint64_t BriefYields() const { return briefYields_; }
  int Beeps() const { return beeps_; }
  bool WaitCursor() const { return waitCursor_; }
  const std::vector<MessageBoxRequest>& Boxes() const { return boxes_; }
  int WatchedFd() const { return watchedFd_; }

 private:
  std::chrono::milliseconds now_{0};
  std::chrono::milliseconds idleStep_{1};
  std::chrono::milliseconds bound_ = kDefaultTimeBound;
  DateTime start_;
  std::multimap<std::chrono::milliseconds, std::function<void()>> actions_;
  std::map<Timer*, std::chrono::milliseconds> timers_;  // next time each running timer fires
  std::deque<MsgResult> answers_;
  std::vector<MessageBoxRequest> boxes_;
  std::vector<double> randoms_;
  std::size_t nextRandom_ = 0;
  std::uint64_t randomState_ = 0x2545F4914F6CDD1DULL;
  // Runs the scripted actions and timers that are due; true when any ran.
  bool DeliverDue();

  std::uint64_t yields_ = 0;
  std::uint64_t briefYields_ = 0;
  int beeps_ = 0;
  bool waitCursor_ = false;
  int watchedFd_ = -1;
  int terminationChecks_ = 0;
  int terminationChecksLeft_ = 0;
  std::function<void()> termination_;
};

}  // namespace sv
