#pragma once
// One protocol's way of carrying out the radio operations. A driver turns the values it is
// handed into bytes and the radio's answers into readings; the rules every protocol shares (the
// tune guard, the range check, the signal's threshold, opening the port, a closed port) stay
// with the dispatch, which calls a driver only while its port is open.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/records.h"
#include "radio/radio_values.h"

namespace sv {

class CommPort;

class RadioDriver {
 public:
  virtual ~RadioDriver() = default;

  // Each operation is handed what it works on and tells whether the radio answered what the
  // operation waits for; one that waits for nothing counts as answered. A read returns what it
  // heard, and a field it did not hear is absent, so a caller never has to guess from a
  // frequency of 0.
  // A VFO is selected with the whole tuning: some radios take it only in a tune.
  virtual bool SelectVfo(const TuneRequest& request) = 0;
  virtual bool Recall(int channel) = 0;
  virtual bool Tune(const TuneRequest& request) = 0;
  // `contents`: the frequency, mode and attenuator to store, with the channel's flag and text.
  virtual bool Store(int channel, const MemoryChannel& contents) = 0;
  virtual Reading ReadState(const TuneRequest& held) = 0;
  virtual Reading ReadChannel(int channel, const TuneRequest& held) = 0;
  // The radio's own signal report, for "Software" detection, as a meter level; none when the
  // radio did not report. Only called where the protocol offers one.
  virtual std::optional<std::uint8_t> ReadSignal() = 0;
  virtual bool HasSignalReport() const = 0;
  // Load All, Set All and the memory and VFO buttons need memory and VFO operations. The
  // protocol's row says whether it has them and the signal report; a driver's own answer is
  // asked only where the row leaves it to the model.
  virtual bool HasMemoryTransfer() const { return true; }
  // The carrier-detect line, for "Hardware" detection; a driver whose radio reports its squelch
  // in another way answers for it.
  virtual bool CarrierDetect(CommPort& port);
  // Runs right after the port has opened.
  virtual void Start() {}

  // A driver whose library opens and keeps the radio's device itself (its protocol's port use
  // is Own) answers these; the program's own port then stays closed. Opening Again, after the
  // device went away, keeps what was already said about the radio.
  enum class Opening { Fresh, Again };
  // The text to show when the radio could not be opened. `iniPath`, the configuration's, is
  // where a COM port's device is looked up.
  virtual std::optional<std::string> OpenOwnPort(Opening, const std::filesystem::path& /*iniPath*/) {
    return std::string("this radio has no port of its own");
  }
  virtual void CloseOwnPort() {}
  virtual bool OwnPortOpen() const { return false; }
  // The device went away, or the line keeps failing: the radio is of no use until opened again.
  virtual bool OwnPortGone() const { return false; }
};

}  // namespace sv
