#pragma once
// The "Memory Channel" panel: one channel of the store at a time, every edit written straight
// into the channel on show.

#include "core/app.h"
#include "platform/forms/forms.h"
#include "ui/panel_flags.h"
#include "ui/counter_label.h"

namespace sv {

class MemoryPanel {
 public:
  MemoryPanel(App& app, PanelFlags& flags);
  MemoryPanel(const MemoryPanel&) = delete;
  MemoryPanel& operator=(const MemoryPanel&) = delete;

  void RefreshMemoryPanel();
  void FillLists();

  // The channel on show: the channel box's number as the last refresh read it.
  std::int16_t MemPanelChannel = 0;

  Frame frame{"MemFrame"};
  ScrollBar MemScroll{"MemScroll"};
  TextBox ChanEntry{"Mem_chan"};  // ChanEntryTxt(1)
  CheckBox MemValidChk{"MemValidChk"};
  CheckBox MemDelayChk{"MemDelayChk"};
  CheckBox MemAttChk{"MemAttChk"};
  CheckBox MemRsmChk{"MemRsmChk"};
  TextBox FreqEntry{"Mem_Freq"};  // FreqEntryTxt(0)
  ComboBox ModulationCombo{"MemoryCombo"};  // ModulationCombo(1)
  CounterLabel MemCntLbl{"MemCntLbl"};
  CounterLabel MemTimeLbl{"MemTimeLbl"};
  CounterLabel MemSigLbl{"MemSigLbl"};
  CounterLabel MemTsmpLbl{"MemTsmpLbl"};
  TextBox MemServTxt{"Service"};
  // Reserved for the auxiliary controls, never shown.
  CheckBox MemAuxChk{"MemAuxChk"};
  ComboBox MemAuxCmb{"AuxCombo"};
  // The small captions: "Frequency (Mhz)", "count", "time", "signal", "time stamp", "service".
  std::array<Label, 6> captions{};

 private:
  MemoryChannel& Shown();
  void ScrollChanged();
  void ChannelEntryChanged();
  void FreqEntryChanged();
  App& app_;
  PanelFlags& flags_;
  bool refreshing_ = false;
};

}  // namespace sv
