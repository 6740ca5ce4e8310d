/*
 * Each write passes through the simulator, whose answers queue in the pacer until a callback on
 * the host's virtual clock moves the due bytes into the read buffer. Bytes from Deliver skip the
 * simulator and the pacer and reach that buffer directly. Changes to faults or latency rebuild the
 * simulator around the same radio, so a radio must have been put on the line first.
 */
#include "simulated_port.h"

#include <gtest/gtest.h>

#include <span>

#include "scripted_port.h"

namespace sv::testing {

// On a bad option the earlier radio, if there was one, stays on the line.
void SimulatedPort::Simulate(const radiosim::Options& options) {
  std::string error;
  auto radio = radiosim::MakeRadio(options, error);
  if (!radio) {
    ADD_FAILURE() << "radiosim: " << error;
    return;
  }
  radio_ = std::move(radio);
  protocolName_ = options.protocol;
  echo_ = options.echo;
  latency_ = radiosim::Latency{options.latency, options.latencyJitter};
  Rebuild();
}

void SimulatedPort::Rebuild() {
  simulator_.reset();
  simulator_.emplace(*radio_->protocol, radio_->faults, echo_, latency_);
}

radiosim::Mode SimulatedPort::ModeNamed(std::string_view name) const {
  const auto mode = radio_->protocol->ModeNamed(name);
  if (!mode) ADD_FAILURE() << protocolName_ << " has no mode " << name;
  return mode.value_or(radiosim::Mode{});
}

// The fault is parsed into an empty set and then merged, so earlier ones stay: "garbage:3" after
// "reject:MC" leaves both in force.
void SimulatedPort::AddFault(std::string_view fault) {
  std::string error;
  radiosim::Faults faults;
  if (!radiosim::AddFault(faults, fault, error)) {
    ADD_FAILURE() << error;
    return;
  }
  // Rejected commands are spelled as the protocol spells them, as the program's start-up does.
  for (const auto& command : faults.rejected) {
    const auto spelled = radio_->protocol->CommandNamed(command);
    if (!spelled) {
      ADD_FAILURE() << fault << ": not a command of " << protocolName_;
      return;
    }
    radio_->faults.rejected.insert(*spelled);
  }
  radio_->faults.silent.insert(radio_->faults.silent.end(), faults.silent.begin(), faults.silent.end());
  if (faults.garbageEvery > 0) radio_->faults.garbageEvery = faults.garbageEvery;
  if (faults.split) {
    radio_->faults.split = true;
    radio_->faults.splitPause = faults.splitPause;
  }
  radio_->faults.announce = radio_->faults.announce || faults.announce;
  Rebuild();
}

// Jitter is dropped too, which makes answer times exact.
void SimulatedPort::SetLatency(Ms latency) {
  latency_ = radiosim::Latency{latency, Ms{0}};
  Rebuild();
}

std::string SimulatedPort::Written() const { return Joined(writes_); }

std::vector<std::string> SimulatedPort::WritesHex() const { return HexEach(writes_); }

void SimulatedPort::Deliver(std::string bytes, Ms delay) {
  // The session number tells a reopened port from the one the bytes were meant for; open_ alone
  // would be true for both.
  const std::uint64_t session = session_;
  host_.After(delay, [this, session, bytes = std::move(bytes)] {
    if (open_ && !lost_ && session == session_) available_ += bytes;
  });
}

bool SimulatedPort::OpenPort() {
  if (lost_) return false;
  ++opens_;
  ++session_;
  open_ = true;
  available_.clear();
  return true;
}

void SimulatedPort::ClosePort() {
  // What was still on the line is lost with the port.
  open_ = false;
  ++session_;
  available_.clear();
  pacer_ = radiosim::Pacer(kUnpaced);
  handOuts_.clear();
}

bool SimulatedPort::Write(std::string_view bytes) {
  if (lost_) return false;
  writes_.emplace_back(bytes);
  // A silent radio's writes are still recorded and observed.
  if (simulator_ && !silent_) {
    const std::span<const std::uint8_t> line(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    for (const auto& exchange : simulator_->Receive(line, Now()))
      for (const auto& transmission : exchange.sent) pacer_.Push(transmission, Now());
    Schedule();
  }
  for (const auto& observer : observers_) observer(writes_.back());
  return true;
}

void SimulatedPort::Schedule() {
  const auto next = pacer_.NextDue();
  // An answer due at 3.2 ms is handed out at 4 ms, and one already overdue at the current time.
  if (!next) return;
  // The virtual clock counts whole milliseconds: a byte is readable at the first one after it arrived.
  const Ms at = std::max(std::chrono::ceil<Ms>(*next), host_.Elapsed());
  // One callback per millisecond is enough, because it takes everything due by then.
  if (!handOuts_.insert(at).second) return;
  host_.At(at, [this, at] {
    // A closed port dropped its hand-outs; one scheduled before is no longer ours.
    if (handOuts_.erase(at) == 0) return;
    HandOut();
  });
}

void SimulatedPort::HandOut() {
  // Due bytes leave the pacer even when the port cannot receive them, so they are lost rather than
  // kept for later.
  const auto due = pacer_.TakeDue(Now());
  if (open_ && !lost_) available_.append(due.bytes.begin(), due.bytes.end());
  // Later bytes may still be queued, and each hand-out books the next.
  Schedule();
}

std::string SimulatedPort::Read(std::size_t most) {
  if (lost_) return {};
  std::string bytes = available_.substr(0, most);
  available_.erase(0, bytes.size());
  return bytes;
}

}  // namespace sv::testing
