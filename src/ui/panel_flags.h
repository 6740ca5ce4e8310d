#pragma once
// The guards the main window's panels share. They belong to the window, not to the program: no
// other layer reads them except through the window's parts (TuningView::ModeListOpen).

#include "core/records.h"

namespace sv {

struct PanelFlags {
  // Up while an entry box's own change handler moves a scroll bar, so the scroll bar's handler
  // does not write the number back into the box being typed in.
  Flag EntryGuard = kFalse;
  // Up while a modulation list is dropped down: refreshes leave its choice alone and the Manual
  // step does not poll the radio.
  Flag ModeListOpen = kFalse;
};

// Raises EntryGuard for the life of the object and puts back what it was, so a handler that runs
// nested inside another keeps the outer one's guard up.
class EntryGuardScope {
 public:
  explicit EntryGuardScope(PanelFlags& flags) : flags_(flags), saved_(flags.EntryGuard) { flags.EntryGuard = kTrue; }
  ~EntryGuardScope() { flags_.EntryGuard = saved_; }
  EntryGuardScope(const EntryGuardScope&) = delete;
  EntryGuardScope& operator=(const EntryGuardScope&) = delete;

 private:
  PanelFlags& flags_;
  Flag saved_;
};

}  // namespace sv
