#pragma once
// What the engine shows on the operations panel while it listens, scans and searches.

namespace sv {

class ListeningView {
 public:
  virtual ~ListeningView() = default;

  // "Current Bank", formatted "00"; Scan and Search show the bank they are on.
  virtual void ShowCurrentBank(int bank) = 0;
  // "Time To Resume", formatted "000".
  virtual void ShowResumeCountdown(long seconds) = 0;
  // The priority channel entry box turns red during a priority visit.
  virtual void ShowPriorityVisit(bool active) = 0;
};

}  // namespace sv
