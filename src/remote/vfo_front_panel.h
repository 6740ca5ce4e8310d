#pragma once
// The network port's hands on the program: the VFO panel's own actions.

#include "remote/rigctl_protocol.h"
#include "ui/vfo_panel.h"

namespace sv {

class VfoFrontPanel : public FrontPanel {
 public:
  VfoFrontPanel(App& app, VfoPanel& vfo) : app_(app), vfo_(vfo) {}

  void PostTune(std::int32_t freq, int mode, Flag att) override { vfo_.PostTune(freq, mode, att); }
  void SelectVfo(bool vfoB) override {
    // The VFO button toggles: press it only when the other VFO is asked for.
    if ((app_.VfoSelect != kFalse) != vfoB) vfo_.VSelBut.Click();
  }

 private:
  App& app_;
  VfoPanel& vfo_;
};

}  // namespace sv
