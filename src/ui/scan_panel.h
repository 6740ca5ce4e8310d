#pragma once
// The "  Scan Bank" panel: one scan bank (a range of channels) at a time.

#include "core/app.h"
#include "platform/forms/forms.h"
#include "ui/panel_flags.h"

namespace sv {

class ScanPanel {
 public:
  ScanPanel(App& app, PanelFlags& flags);
  ScanPanel(const ScanPanel&) = delete;
  ScanPanel& operator=(const ScanPanel&) = delete;

  void RefreshScanPanel();

  // The bank on show: the bank box's number as the last refresh read it.
  std::int16_t ScanPanelBank = 0;

  Frame frame{"ScanFrame"};
  ScrollBar ScanScroll{"ScanScroll"};
  TextBox BankEntry{"Scan_Bank"};   // ChanEntryTxt(5)
  CheckBox ScanValidChk{"ScanValidChk"};
  TextBox StartEntry{"Scan_Start"};  // ChanEntryTxt(2)
  TextBox StopEntry{"Scan_Stop"};    // ChanEntryTxt(3)
  TextBox ScanSrvcTxt{"Channel"};
  std::array<Label, 3> captions{};  // "Start", "Stop", "service"

 private:
  ScanBank& Shown();
  void ScrollChanged();
  void ChannelEntryChanged(TextBox& box, int limit, int present, const std::function<void(int)>& apply);
  App& app_;
  PanelFlags& flags_;
  bool refreshing_ = false;
};

}  // namespace sv
