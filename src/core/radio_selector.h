#pragma once
// The main window's radio selector, which the change-radio request reads.

namespace sv {

class RadioSelector {
 public:
  virtual ~RadioSelector() = default;

  // Fills the list with the profiles' names.
  virtual void FillRadioSelector() = 0;
  virtual void ShowSelectedRadio() = 0;
  // The list index chosen.
  virtual int RadioSelectorIndex() const = 0;
};

}  // namespace sv
