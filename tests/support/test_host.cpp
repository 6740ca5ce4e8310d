#include "test_host.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/forms/timer.h"

namespace sv {

using std::chrono::milliseconds;

TestHost::TestHost() {
  // A fixed afternoon, so time stamps in tests do not depend on the day they run.
  using namespace std::chrono;
  start_ = DateTime{local_days{year{2026} / December / 16}.time_since_epoch() + hours{14} + minutes{30}};
}

void TestHost::Yield() {
  if (now_ > bound_)
    throw VirtualTimeExceeded(fmt::format("the loop ran past the test's bound of {} s of virtual time",
                                          std::chrono::duration_cast<std::chrono::seconds>(bound_).count()));
  ++yields_;
  if (!DeliverDue()) {
    // Nothing pending: the clock moves on, but never past the next scheduled event.
    milliseconds next = now_ + std::max(idleStep_, milliseconds{1});
    if (!actions_.empty()) next = std::min(next, actions_.begin()->first);
    for (const auto& entry : timers_) next = std::min(next, entry.second);
    now_ = std::max(next, now_ + milliseconds{0});
  }
}

void TestHost::YieldBriefly() {
  ++briefYields_;
  DeliverDue();
}

bool TestHost::DeliverDue() {
  bool delivered = false;

  // Scripted actions first, as user input queued before the timers' messages.
  while (!actions_.empty() && actions_.begin()->first <= now_) {
    auto action = std::move(actions_.begin()->second);
    actions_.erase(actions_.begin());
    action();
    delivered = true;
  }

  // Every due timer fires once per yield, as the window system coalesces missed ticks.
  std::vector<Timer*> due;
  for (auto& [timer, at] : timers_)
    if (at <= now_) due.push_back(timer);
  for (Timer* timer : due) {
    auto it = timers_.find(timer);
    if (it == timers_.end()) continue;  // stopped by an earlier handler
    it->second = now_ + timer->Interval();
    timer->Fire();
    delivered = true;
  }
  return delivered;
}

MsgResult TestHost::MessageBox(const MessageBoxRequest& request) {
  boxes_.push_back(request);
  if (answers_.empty()) return request.defaultButton;
  MsgResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

double TestHost::Random() {
  if (nextRandom_ < randoms_.size()) return randoms_[nextRandom_++];
  // xorshift64*: deterministic, good enough for a test radio
  randomState_ ^= randomState_ >> 12;
  randomState_ ^= randomState_ << 25;
  randomState_ ^= randomState_ >> 27;
  const std::uint64_t r = randomState_ * 2685821657736338717ULL;
  return static_cast<double>(r >> 11) / static_cast<double>(1ULL << 53);
}

void TestHost::TimerStarted(Timer& timer) { timers_[&timer] = now_ + timer.Interval(); }

void TestHost::TimerStopped(Timer& timer) { timers_.erase(&timer); }

void TestHost::At(milliseconds at, std::function<void()> action) { actions_.emplace(at, std::move(action)); }

bool TestHost::RunUntil(const std::function<bool()>& done, milliseconds limit) {
  const milliseconds end = now_ + limit;
  while (!done()) {
    if (now_ >= end) return false;
    Yield();
  }
  return true;
}

void TestHost::HonourTermination() {
  ++terminationChecks_;
  if (termination_ && --terminationChecksLeft_ <= 0) {
    auto action = std::move(termination_);
    termination_ = nullptr;
    action();
  }
}

}  // namespace sv
