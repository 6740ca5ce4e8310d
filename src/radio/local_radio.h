#pragma once
// The LOCAL test radio: no port, nothing sent. Its state is the current channel of the store,
// its memory reads give test values, and its signal is the one the user clicks on the meter.

#include "core/app.h"
#include "radio/radio_driver.h"

namespace sv {

class LocalRadio : public RadioDriver {
 public:
  explicit LocalRadio(App& app) : app_(app) {}

  bool SelectVfo() override { return true; }
  bool Recall() override { return true; }
  bool Tune() override { return true; }
  bool Store() override { return true; }
  bool ReadState() override;
  bool ReadChannel() override;
  bool ReadSignal() override { return true; }
  bool HasSignalReport() const override { return false; }

 private:
  App& app_;
};

}  // namespace sv
