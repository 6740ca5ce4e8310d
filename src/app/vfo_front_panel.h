#pragma once
// The network port's VFO set, pressed on the program's own VFO panel.

#include "remote/rigctl_protocol.h"
#include "ui/vfo_panel.h"

namespace sv {

class VfoFrontPanel : public FrontPanel {
 public:
  VfoFrontPanel(App& app, VfoPanel& vfo) : app_(app), vfo_(vfo) {}

  RequestTicket SelectVfo(bool vfoB) override {
    // The VFO button toggles: press it only when the other VFO is asked for.
    if ((app_.VfoSelect != kFalse) == vfoB) return {};
    vfo_.VSelBut.Click();
    return app_.Queue.WaitingTicket();
  }

 private:
  App& app_;
  VfoPanel& vfo_;
};

}  // namespace sv
