#pragma once
// The calling channel, a marine scan bank and an airband search bank on the panels, and the VFO
// on the calling channel: what the screenshots and the view tests show.

#include "core/app.h"
#include "ui/main_window.h"

namespace sv::testing {

inline void FillSamplePanels(App& app, MainWindow& w, DateTime now) {
  app.Store.Channels[12] =
      MemoryChannel{14652000, 1, kTrue, kFalse, kFalse, kTrue, 37, 412, 9, now, "2 m FM calling", kFalse, 0, kFalse};
  app.Store.ScanBanks[3] = ScanBank{kTrue, 10, 45, "Marine VHF", kFalse};
  app.Store.SearchBanks[5] = SearchBank{kTrue, 11800000, 13700000, 2500, 4, "Airband", kFalse};
  w.SetMemScroll(12);
  w.SetScanScroll(3);
  w.SetSrchScroll(5);
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  app.Cur.Channel = 12;
  app.StepValue = 1250;
}

}  // namespace sv::testing
