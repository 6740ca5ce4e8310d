#include "radio/hamlib_worker.h"

namespace sv {

namespace {
// Hamlib keeps state of its own for the whole process (its debug and error buffers, the list of
// open rigs), so the jobs of every worker in the process take turns; within one worker they are
// in order anyway. Two radios in one process are the tests' case: the program has one.
std::mutex& HamlibTurn() {
  static std::mutex turn;
  return turn;
}
}  // namespace

HamlibWorker::~HamlibWorker() {
  if (!thread_.joinable()) return;
  // The jobs already queued still run: a rig handed over for closing is closed and freed.
  std::uint64_t last = 0;
  {
    std::lock_guard lock(mutex_);
    last = queued_;
  }
  while (!WaitFor(last, std::chrono::hours{1})) {
  }
  thread_.request_stop();
  wake_.notify_all();
  thread_.join();
}

std::uint64_t HamlibWorker::Queue(std::function<void()> job) {
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ticket = ++queued_;
    if (!thread_.joinable()) thread_ = std::jthread([this](const std::stop_token& stop) { Loop(stop); });
  }
  wake_.notify_one();
  return ticket;
}

bool HamlibWorker::WaitFor(std::uint64_t ticket, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return done_.wait_for(lock, limit, [&] { return finished_ >= ticket; });
}

void HamlibWorker::Run(const std::function<void()>& job, EventHost& host) {
  const std::uint64_t ticket = Queue(job);
  try {
    while (!WaitFor(ticket, kHamlibEventSlice)) {
      ++slices_;
      host.YieldBriefly();
    }
  } catch (...) {
    // The job refers to its caller's locals: they must outlive it, whatever ends the wait.
    while (!WaitFor(ticket, std::chrono::hours{1})) {
    }
    throw;
  }
}

void HamlibWorker::Post(std::function<void()> job) { Queue(std::move(job)); }

void HamlibWorker::Loop(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, stop, [&] { return !jobs_.empty(); });
    if (jobs_.empty()) return;  // asked to stop with nothing left
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    {
      const std::lock_guard turn(HamlibTurn());
      job();
    }
    lock.lock();
    ++finished_;
    done_.notify_all();
  }
}

}  // namespace sv
