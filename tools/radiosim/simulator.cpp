#include "radiosim/simulator.h"

#include <utility>

namespace sv::radiosim {

Simulator::Simulator(Protocol& protocol, Faults faults, bool echo, Latency latency, std::uint64_t seed)
    : protocol_(protocol), faults_(std::move(faults)), echo_(echo), latency_(latency), random_(seed) {}

void Simulator::Delay(Exchange& exchange, std::size_t firstAnswer) {
  if (!latency_.Any() || firstAnswer >= exchange.sent.size()) return;
  Elapsed extra{0};
  if (latency_.jitter > Elapsed{0}) {
    // Whole microseconds are fine enough for a line whose bytes take a millisecond each.
    const auto most = std::chrono::duration_cast<std::chrono::microseconds>(latency_.jitter).count();
    extra = std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, most)(random_));
  }
  exchange.sent[firstAnswer].holdBack = latency_.base + extra;
}

std::vector<Exchange> Simulator::Receive(std::span<const std::uint8_t> bytes, Elapsed now) {
  std::vector<Exchange> exchanges;
  for (auto& frame : protocol_.Frames(bytes)) {
    Exchange& exchange = exchanges.emplace_back();
    exchange.received = std::move(frame);
    const Bytes& received = exchange.received;
    // A silent radio is off the bus: it neither echoes nor carries out what it did not hear.
    if (faults_.SilentAt(now)) continue;
    if (echo_) {
      Bytes echo = protocol_.Echo(received);
      if (!echo.empty()) exchange.sent.push_back({std::move(echo), Elapsed{0}, std::nullopt, Elapsed{0}, true});
    }
    // The echo is the command itself on the shared line: only what the radio says is late.
    const std::size_t firstAnswer = exchange.sent.size();
    const auto command = protocol_.CommandOf(received);
    if (!command) continue;
    Bytes reply =
        faults_.Rejects(*command) ? protocol_.Rejection(received) : protocol_.Answer(received, now);
    if (faults_.Ignores(*command)) reply.clear();
    // What the radio announces of its own accord follows the reply, each frame on its own.
    auto announcements = protocol_.TakeAnnouncements();
    if (reply.empty()) {
      for (auto& frame : announcements) exchange.sent.push_back({frame, Elapsed{0}, frame});
      Delay(exchange, firstAnswer);
      continue;
    }
    ++replies_;
    if (faults_.garbageEvery > 0 && replies_ % faults_.garbageEvery == 0) {
      const Bytes garbage = GarbageBytes();
      exchange.sent.push_back({garbage, Elapsed{0}, garbage});
    }
    if (faults_.announce) {
      const Bytes stray = protocol_.StrayFrame();
      exchange.sent.push_back({stray, Elapsed{0}, stray});
    }
    if (faults_.split && reply.size() > 1) {
      const auto half = static_cast<std::ptrdiff_t>(reply.size() / 2);
      exchange.sent.push_back({Bytes(reply.begin(), reply.begin() + half), Elapsed{0}, std::nullopt});
      exchange.sent.push_back({Bytes(reply.begin() + half, reply.end()), faults_.splitPause, reply});
    } else {
      exchange.sent.push_back({reply, Elapsed{0}, reply});
    }
    for (auto& frame : announcements) exchange.sent.push_back({frame, Elapsed{0}, frame});
    Delay(exchange, firstAnswer);
  }
  return exchanges;
}

}  // namespace sv::radiosim
