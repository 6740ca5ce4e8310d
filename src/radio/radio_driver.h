#pragma once
// One protocol's way of carrying out the radio operations. A driver turns the current tuning
// state into bytes and the radio's answers back into it; the rules every protocol shares (the
// tune guard, the range check, the signal's threshold, opening the port, a closed port) stay
// with the dispatch, which calls a driver only while its port is open.

namespace sv {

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
  // The radio's own signal report, for "Software" detection; only called when HasSignalReport.
  virtual bool ReadSignal() = 0;
  virtual bool HasSignalReport() const = 0;
  // Load All, Set All and the memory and VFO buttons need memory and VFO operations.
  virtual bool HasMemoryTransfer() const { return true; }
  // Runs right after the port has opened.
  virtual void Start() {}
};

}  // namespace sv
