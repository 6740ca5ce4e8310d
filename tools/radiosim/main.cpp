// radiosim: a receiver on a pseudo-terminal. One thread, one poll() loop on a monotonic clock: it
// sleeps until the client sends something, the next paced byte is due (either way: the terminal hands
// over the client's bytes at once, the radio hears them at the line's speed), or a signal asks it to
// stop.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <fmt/format.h>
#include <poll.h>
#include <random>
#include <unistd.h>

#include "radiosim/frame_log.h"
#include "radiosim/memory_file.h"
#include "radiosim/options.h"
#include "radiosim/pacer.h"
#include "radiosim/pty.h"
#include "radiosim/radio.h"
#include "radiosim/simulator.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) { g_stop = 1; }

// SIGTERM and SIGINT are blocked except inside ppoll(), so they can only end a wait, never
// interrupt the work between two waits.
bool InstallSignals(sigset_t& waitMask) {
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGINT);
  if (sigprocmask(SIG_BLOCK, &block, &waitMask) != 0) return false;
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

int Serve(const sv::radiosim::Options& options) {
  using namespace sv::radiosim;
  using Clock = std::chrono::steady_clock;

  sigset_t waitMask;
  if (!InstallSignals(waitMask)) {
    fmt::print(stderr, "radiosim: cannot set up signals: {}\n", std::strerror(errno));
    return 1;
  }
  std::string error;
  auto radio = MakeRadio(options, error);
  if (!radio) {
    fmt::print(stderr, "radiosim: {}\n", error);
    return 2;
  }
  FrameLog log;
  if (!options.logPath.empty() && !log.Open(options.logPath, radio->protocol->IsText(), error)) {
    fmt::print(stderr, "radiosim: {}\n", error);
    return 1;
  }
  log.StampTimes(options.logTimes);
  auto pty = Pty::Open(error);
  if (!pty) {
    fmt::print(stderr, "radiosim: {}\n", error);
    return 1;
  }
  if (!MakeLink(pty->SlaveName(), options.link, error)) {
    fmt::print(stderr, "radiosim: {}\n", error);
    return 1;
  }

  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration_cast<Elapsed>(Clock::now() - start); };
  const Latency latency{options.latency, options.latencyJitter};
  Simulator simulator(*radio->protocol, radio->faults, options.echo, latency,
                      options.seed.value_or(std::random_device{}()));
  Pacer pacer(options.baud);
  Pacer heard(options.baud);  // the client's bytes on their way to the radio
  Bytes unsent;  // due bytes the terminal has not taken yet (its buffer was full)

  fmt::print("radiosim ready: {} address {} on {} linked at {}\n", options.protocol, options.address,
             pty->SlaveName(), options.link);
  std::fflush(stdout);

  int status = 0;
  std::uint8_t buffer[4096];
  while (!g_stop) {
    if (const auto arrived = heard.TakeDue(elapsed()); !arrived.bytes.empty()) {
      const auto now = elapsed();
      for (const auto& exchange : simulator.Receive(arrived.bytes, now)) {
        log.Received(exchange.received, now);
        for (const auto& transmission : exchange.sent) pacer.Push(transmission, now);
      }
    }
    if (unsent.empty()) {
      const auto now = elapsed();
      auto due = pacer.TakeDue(now);
      unsent = std::move(due.bytes);
      for (const auto& line : due.logLines) log.Sent(line, now);
    }
    while (!unsent.empty()) {
      const ssize_t n = ::write(pty->Master(), unsent.data(), unsent.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno != EAGAIN) {
          fmt::print(stderr, "radiosim: write: {}\n", std::strerror(errno));
          unsent.clear();
        }
        break;
      }
      unsent.erase(unsent.begin(), unsent.begin() + n);
    }

    pollfd pfd{pty->Master(), static_cast<short>(POLLIN | (unsent.empty() ? 0 : POLLOUT)), 0};
    timespec timeout{};
    timespec* timeoutPtr = nullptr;
    std::optional<Elapsed> next = heard.NextDue();
    if (unsent.empty()) {
      if (const auto out = pacer.NextDue(); out && (!next || *out < *next)) next = out;
    }
    if (next) {
      const auto wait = std::max(Elapsed{0}, *next - elapsed());
      timeout.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
      timeout.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
      timeoutPtr = &timeout;
    }
    const int ready = ::ppoll(&pfd, 1, timeoutPtr, &waitMask);
    if (ready < 0) {
      if (errno == EINTR) continue;
      fmt::print(stderr, "radiosim: poll: {}\n", std::strerror(errno));
      status = 1;
      break;
    }
    if (ready == 0) continue;
    if (pfd.revents & POLLIN) {
      for (;;) {
        const ssize_t n = ::read(pty->Master(), buffer, sizeof buffer);
        if (n <= 0) break;
        heard.Push({Bytes(buffer, buffer + n), Elapsed{0}, std::nullopt}, elapsed());
      }
    } else if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      // The slave is held open here, so this is not a client hanging up: the terminal is gone.
      fmt::print(stderr, "radiosim: terminal failed\n");
      status = 1;
      break;
    }
  }
  RemoveLink(pty->SlaveName(), options.link);
  if (!options.memoryPath.empty() &&
      !WriteMemoryFile(options.memoryPath, *radio->protocol, radio->state, error)) {
    fmt::print(stderr, "radiosim: {}\n", error);
    status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  sv::radiosim::Options options;
  std::string error;
  if (!sv::radiosim::ParseOptions(args, options, error)) {
    fmt::print(stderr, "radiosim: {}\n\n{}", error, sv::radiosim::UsageText());
    return 2;
  }
  if (options.help) {
    fmt::print("{}", sv::radiosim::UsageText());
    return 0;
  }
  return Serve(options);
}
