#include "qt/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace sv {

namespace {

// The write end of the self-pipe; the handler may only touch async-signal-safe things.
volatile std::sig_atomic_t g_signalPipe = -1;

extern "C" void OnTerminationSignal(int) {
  const int fd = g_signalPipe;
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(fd, &byte, 1);
  }
}

}  // namespace

SignalWatch::SignalWatch(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_signalPipe = fds[1];
  readFd_ = fds[0];
  notifier_ = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { DeliverPending(); });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

void SignalWatch::DeliverPending() {
  if (readFd_ < 0) return;
  char buffer[16];
  bool signalled = false;
  while (::read(readFd_, buffer, sizeof buffer) > 0) signalled = true;
  if (signalled && onSignal_) onSignal_();
}

SignalWatch::~SignalWatch() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace sv
