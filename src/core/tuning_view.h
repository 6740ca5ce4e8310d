#pragma once
// The VFO panel as the loop, the engine, a transfer and a file read show a tuning on it.

namespace sv {

class TuningView {
 public:
  virtual ~TuningView() = default;

  virtual void RefreshVfo() = 0;
  virtual void ShowChannelDigits() = 0;
  virtual void ShowStepDigits() = 0;
  // Refreshes the VFO panel rewriting every digit, whatever the panel believes it shows.
  virtual void RewriteVfo() = 0;
  // A modulation list is dropped down: the Manual step leaves the radio unpolled meanwhile.
  virtual bool ModeListOpen() const = 0;
};

}  // namespace sv
