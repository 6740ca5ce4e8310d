#pragma once
// The digit face of the VFO displays. The model only records whether the program has it
// registered; the view loads and unloads the face itself.

#include <string>

#include "platform/forms/control.h"

namespace sv {

class DigitFont : public Control {
 public:
  DigitFont() : Control("DigitFont") {}
  static constexpr const char* kFileName = "TRANSIST.TTF";
  bool Registered() const { return registered_; }
  void SetRegistered(bool registered) { Assign(registered_, registered); }

 private:
  bool registered_ = false;
};

}  // namespace sv
