#pragma once
// One protocol's way of carrying out the radio operations. A driver turns the current tuning
// state into bytes and the radio's answers back into it; the rules every protocol shares (the
// tune guard, the range check, the signal's threshold, opening the port, a closed port) stay
// with the dispatch, which calls a driver only while its port is open.

#include <optional>
#include <string>

namespace sv {

class CommPort;

class RadioDriver {
 public:
  virtual ~RadioDriver() = default;

  // Each operation returns true when the radio answered what the operation waits for; one that
  // waits for nothing counts as answered. A read that returns false has left the tuning state
  // as it was, so a caller never has to guess from a frequency of 0.
  virtual bool SelectVfo() = 0;
  virtual bool Recall() = 0;
  virtual bool Tune() = 0;
  virtual bool Store() = 0;
  virtual bool ReadState() = 0;
  virtual bool ReadChannel() = 0;
  // The radio's own signal report, for "Software" detection; only called where the protocol
  // offers one.
  virtual bool ReadSignal() = 0;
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
  // The text to show when the radio could not be opened.
  virtual std::optional<std::string> OpenOwnPort(Opening) { return std::string("this radio has no port of its own"); }
  virtual void CloseOwnPort() {}
  virtual bool OwnPortOpen() const { return false; }
  // The device went away, or the line keeps failing: the radio is of no use until opened again.
  virtual bool OwnPortGone() const { return false; }
};

}  // namespace sv
