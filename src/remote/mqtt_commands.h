#pragma once
// Commands from the broker, carried out as the front panel's posts are: through the request
// loop, with the network port's rules. Commands are JSON objects:
//   {"tune_hz": 146520000, "mode": "FM"}   {"operation": "scan"}   {"lockout": 12}
// an optional "id" comes back in the result. Wrong JSON, an unknown operation or a value out of
// range give an error result and change nothing.

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/radio_selection.h"
#include "core/records.h"
#include "core/request_queue.h"
#include "core/request_ticket.h"
#include "core/tuning.h"
#include "platform/event_host.h"

namespace sv {

struct MqttCommandResult {
  std::string json;
};

// What the broker's commands read and change: the queue they post to, the lockouts, and the
// program's own mode buttons and message log.
struct MqttCommandParts {
  RequestQueue& Queue;
  const Tuning& Cur;
  RadioSelection Radios;
  std::array<bool, kChannelCount>& LockedOut;
  EventHost& host;  // its clock, for how long a command has waited
  // A mode button's click, as the engine carries it out.
  std::function<void(RequestCode)> SelectMode;
  std::function<void(const std::string&)> LogMessage;
};

class MqttCommands {
 public:
  static constexpr std::size_t kMaxPayload = 1024;
  // A bounded rate: a broker that floods commands cannot starve the radio or the window. Each
  // command takes a token; tokens come back at this rate, up to the burst.
  static constexpr int kBurst = 10;
  static constexpr std::chrono::milliseconds kTokenEvery{100};
  // A set not done by then is answered as not carried out.
  static constexpr std::chrono::milliseconds kSetWait{5000};
  static constexpr std::size_t kMaxHeld = 8;

  explicit MqttCommands(MqttCommandParts parts) : parts_(std::move(parts)) {}

  // A result now (an error, a lockout), or none while the request loop carries the command out:
  // Poll gives its result then. Oversized or flooding messages give none and are dropped.
  std::optional<std::string> Take(const std::string& payload);
  // Results of commands whose tickets are done, oldest first.
  std::vector<std::string> Poll();
  std::size_t Dropped() const { return dropped_; }

 private:
  struct Held {
    RequestTicket ticket;
    std::chrono::milliseconds since;
    std::string id;
    std::string what;
  };
  bool TakeToken();
  std::string Result(const std::string& id, bool ok, const std::string& what);

  MqttCommandParts parts_;
  std::deque<Held> held_;
  int tokens_ = kBurst;
  std::chrono::milliseconds refilled_{0};
  bool started_ = false;
  std::size_t dropped_ = 0;
};

}  // namespace sv
