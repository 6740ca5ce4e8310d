#pragma once
// The buttons that need a radio offering memory transfer: "Load All", "Set All", the memory
// button and the VFO button. Opening the port enables or disables them.

namespace sv {

class RadioButtons {
 public:
  virtual ~RadioButtons() = default;

  virtual void EnableRadioControls(bool enabled) = 0;
};

}  // namespace sv
