#pragma once
// The main window's option boxes, the priority channel box and the memory source, as the
// frequency-file commands drive them: each change goes through the control, so its own handler
// does the work exactly as a user's click would.

#include <string>

namespace sv {

// Where channels are recalled from and stored: this computer's channels or the radio's memory.
enum class MemorySource { Computer, Radio };

class OptionControls {
 public:
  virtual ~OptionControls() = default;

  virtual void SetBankBox(int value) = 0;
  virtual void SetPriorityBox(int value) = 0;
  virtual void SetResumeBox(int value) = 0;
  virtual void SetPriorityChannelText(const std::string& text) = 0;
  // Switches to `source` as the memory button does, when that is not the source in use already;
  // also while the button is disabled (OPTO radios), where a user's click would do nothing.
  virtual void UseMemory(MemorySource source) = 0;
};

}  // namespace sv
