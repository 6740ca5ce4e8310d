#pragma once
// The operations panel's mode buttons (Manual, Scan, Search, Load All, Set All ...).

#include "core/codes.h"

namespace sv {

class ModeButtons {
 public:
  virtual ~ModeButtons() = default;

  // Selects the mode's button; selecting another one than the selected runs its click.
  virtual void SelectModeButton(RequestCode mode) = 0;
};

}  // namespace sv
