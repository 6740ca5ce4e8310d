#include "radiosim/simulator.h"

#include <utility>

namespace radiosim {

Simulator::Simulator(Protocol& protocol, Faults faults, bool echo)
    : protocol_(protocol), faults_(std::move(faults)), echo_(echo) {}

std::vector<Exchange> Simulator::receive(std::span<const std::uint8_t> bytes, Elapsed now) {
  std::vector<Exchange> exchanges;
  for (auto& frame : protocol_.frames(bytes)) {
    Exchange& exchange = exchanges.emplace_back();
    exchange.received = std::move(frame);
    const Bytes& received = exchange.received;
    // A silent radio is off the bus: it neither echoes nor carries out what it did not hear.
    if (faults_.silent_at(now)) continue;
    if (echo_) {
      Bytes echo = protocol_.echo(received);
      if (!echo.empty()) exchange.sent.push_back({std::move(echo), Elapsed{0}, std::nullopt});
    }
    const auto command = protocol_.command_of(received);
    if (!command) continue;
    Bytes reply =
        faults_.rejects(*command) ? protocol_.rejection(received) : protocol_.answer(received, now);
    if (reply.empty()) continue;
    ++replies_;
    if (faults_.garbage_every > 0 && replies_ % faults_.garbage_every == 0) {
      const Bytes garbage = garbage_bytes();
      exchange.sent.push_back({garbage, Elapsed{0}, garbage});
    }
    if (faults_.announce) {
      const Bytes stray = protocol_.stray_frame();
      exchange.sent.push_back({stray, Elapsed{0}, stray});
    }
    if (faults_.split && reply.size() > 1) {
      const auto half = static_cast<std::ptrdiff_t>(reply.size() / 2);
      exchange.sent.push_back({Bytes(reply.begin(), reply.begin() + half), Elapsed{0}, std::nullopt});
      exchange.sent.push_back({Bytes(reply.begin() + half, reply.end()), faults_.split_pause, reply});
    } else {
      exchange.sent.push_back({reply, Elapsed{0}, reply});
    }
  }
  return exchanges;
}

}  // namespace radiosim
