#pragma once
// The LOCAL test radio: no port, nothing sent. Its state is the program's own current channel,
// its memory reads give test values, and its signal is the one the user clicks on the meter.

#include <functional>

#include "platform/event_host.h"
#include "radio/radio_driver.h"

namespace sv {

class LocalRadio : public RadioDriver {
 public:
  // The program's own memory channel of a number.
  using StoredChannel = std::function<const MemoryChannel&(int channel)>;

  LocalRadio(EventHost& host, StoredChannel stored) : host_(host), stored_(std::move(stored)) {}

  bool SelectVfo(const TuneRequest&) override { return true; }
  bool Recall(int) override { return true; }
  bool Tune(const TuneRequest&) override { return true; }
  bool Store(int, const MemoryChannel&) override { return true; }
  Reading ReadState(const TuneRequest& held) override;
  Reading ReadChannel(int channel, const TuneRequest& held) override;
  // Never asked (the row offers no report): the meter keeps the level the user clicked.
  std::optional<std::uint8_t> ReadSignal() override { return std::nullopt; }
  bool HasSignalReport() const override { return false; }

 private:
  EventHost& host_;
  StoredChannel stored_;
};

}  // namespace sv
