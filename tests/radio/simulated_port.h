#pragma once
// A serial port whose other end is radiosim's receiver, in process and on the test host's virtual
// clock: what the driver writes goes to the simulator as it would over the line, and what the
// simulator puts on the line becomes readable when the pacer hands it out (each answer whole, after
// the radio's latency and the pauses of its faults). The writes are recorded, one entry per Output,
// as the scripted port records them.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial_port.h"
#include "radiosim/pacer.h"
#include "radiosim/radio.h"
#include "radiosim/simulator.h"
#include "test_host.h"

namespace sv::testing {

class SimulatedPort : public CommPort {
 public:
  using Ms = std::chrono::milliseconds;
  explicit SimulatedPort(TestHost& host) : host_(host) {}

  // --- the radio ---
  // Puts the receiver the options describe on the line, forgetting the one before; a bad option
  // fails the test.
  void Simulate(const radiosim::Options& options);
  radiosim::RadioState& State() { return radio_->state; }
  // The carriers the radio hears.
  radiosim::BandPlan& Band() { return radio_->band; }
  // The mode the protocol's own table names so ("FM", "USB"); a name it lacks fails the test.
  radiosim::Mode ModeNamed(std::string_view name) const;
  // One more `--fault` as radiosim takes it ("reject:MC", "garbage:3").
  void AddFault(std::string_view fault);
  // How long the radio takes before it answers a command.
  void SetLatency(Ms latency);
  // A radio switched off hears nothing and says nothing.
  void SetSilent(bool silent) { silent_ = silent; }

  // --- the line ---
  // Makes bytes readable `delay` from now, as a radio that misbehaves would send them.
  void Deliver(std::string bytes, Ms delay = Ms{0});
  void SetCarrier(bool on) { carrier_ = on; }
  // Every write from now on fails, nothing more arrives and the port does not open: an
  // unplugged adapter. False plugs it back in.
  void SetDeviceLost(bool lost) { lost_ = lost; }
  int Opens() const { return opens_; }

  // --- observations ---
  const std::vector<std::string>& Writes() const { return writes_; }
  std::string Written() const;
  std::vector<std::string> WritesHex() const;
  void ClearWrites() { writes_.clear(); }
  // Runs for every write, after the simulator has heard it.
  void OnWrite(std::function<void(const std::string& bytes)> observer) { observers_.push_back(std::move(observer)); }

  bool PortOpen() const override { return open_; }
  int InBufferCount() override { return open_ && !lost_ ? static_cast<int>(available_.size()) : 0; }
  bool CDHolding() override { return open_ && carrier_; }
  bool DeviceLost() const override { return open_ && lost_; }

 protected:
  bool OpenPort() override;
  void ClosePort() override;
  bool Write(std::string_view bytes) override;
  std::string Read(std::size_t most) override;

 private:
  static constexpr int kUnpaced = 0;
  void Rebuild();
  // Makes sure a hand-out is due when the pacer's next byte is.
  void Schedule();
  void HandOut();
  radiosim::Elapsed Now() const { return host_.Elapsed(); }

  TestHost& host_;
  std::unique_ptr<radiosim::Radio> radio_;
  std::string protocolName_;
  std::optional<radiosim::Simulator> simulator_;
  bool echo_ = true;
  radiosim::Latency latency_{};
  radiosim::Pacer pacer_{kUnpaced};
  std::set<Ms> handOuts_;
  bool silent_ = false;
  bool open_ = false;
  bool carrier_ = false;
  bool lost_ = false;
  int opens_ = 0;
  // Deliveries are dropped when the port has been closed (or reopened) since they were made.
  std::uint64_t session_ = 0;
  std::string available_;
  std::vector<std::string> writes_;
  std::vector<std::function<void(const std::string&)>> observers_;
};

}  // namespace sv::testing
