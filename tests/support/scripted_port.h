#pragma once
// A serial port inside the test process, on the test host's virtual clock: it records every
// byte written, one entry per Output, and hands out reply bytes that the script makes available
// at given virtual times, as a radio on the line would.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/serial_port.h"
#include "test_host.h"

namespace sv::testing {

// Bytes from hex text: "FE FE 00 08 FB FD".
std::string Bytes(std::string_view hex);
// Bytes as hex text, the inverse of Bytes.
std::string Hex(std::string_view bytes);
// What a test port has been sent: all of it in one string, and each write as hex text.
std::string Joined(const std::vector<std::string>& writes);
std::vector<std::string> HexEach(const std::vector<std::string>& writes);

class ScriptedPort : public CommPort {
 public:
  using Ms = std::chrono::milliseconds;
  explicit ScriptedPort(TestHost& host) : host_(host) {}

  // --- script ---
  // Whenever exactly `frame` is written, `reply` becomes readable `delay` later. A rule with
  // `times` left at -1 answers for ever; otherwise it answers that many writes and then lapses.
  // Earlier rules are tried first; the first that matches answers.
  void When(std::string frame, std::string reply, Ms delay = Ms{0}, int times = -1);
  // Runs for every write, after the rules; for radios too clever for a table.
  void OnWrite(std::function<void(const std::string& bytes)> responder) { responders_.push_back(std::move(responder)); }
  // Makes bytes readable `delay` from now (on the virtual clock).
  void Deliver(std::string bytes, Ms delay = Ms{0});
  // A CI-V bus echoes every frame back to its sender; the echo comes `delay` after the write.
  void SetEcho(bool on, Ms delay = Ms{0}) {
    echo_ = on;
    echoDelay_ = delay;
  }
  void SetCarrier(bool on) { carrier_ = on; }
  void SetOpenFails(bool fails, std::string why = "no such device") {
    openFails_ = fails;
    openWhy_ = std::move(why);
  }
  std::string OpenError() const override { return openFails_ ? openWhy_ : std::string(); }
  // Every write from now on fails, nothing more arrives and the port does not open: an
  // unplugged adapter. False plugs it back in.
  void SetDeviceLost(bool lost) { lost_ = lost; }

  // --- observations ---
  const std::vector<std::string>& Writes() const { return writes_; }
  std::string Written() const;
  std::vector<std::string> WritesHex() const;
  void ClearWrites() { writes_.clear(); }
  int Opens() const { return opens_; }
  int Closes() const { return closes_; }
  int Discards() const { return discards_; }
  // Bytes readable now and not yet taken.
  const std::string& Pending() const { return available_; }

  bool PortOpen() const override { return open_; }
  int InBufferCount() override;
  bool CDHolding() override { return open_ && carrier_; }
  bool DeviceLost() const override { return open_ && lost_; }

 protected:
  bool OpenPort() override;
  void ClosePort() override;
  bool Write(std::string_view bytes) override;
  std::string Read(std::size_t most) override;
  void DiscardOutput() override { ++discards_; }

 private:
  struct Rule {
    std::string frame;
    std::string reply;
    Ms delay;
    int times;
  };

  TestHost& host_;
  std::vector<Rule> rules_;
  std::vector<std::function<void(const std::string&)>> responders_;
  std::vector<std::string> writes_;
  std::string available_;
  // Deliveries are dropped when the port has been closed (or reopened) since they were
  // scheduled, as a closed port loses what the line carried.
  std::uint64_t session_ = 0;
  bool open_ = false;
  bool echo_ = false;
  Ms echoDelay_{0};
  bool carrier_ = false;
  bool openFails_ = false;
  std::string openWhy_;
  bool lost_ = false;
  int opens_ = 0;
  int closes_ = 0;
  int discards_ = 0;
};

}  // namespace sv::testing
