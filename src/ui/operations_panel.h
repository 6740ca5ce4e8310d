#pragma once
// The "Operations" and "Options" frames: the mode buttons, "Mem->VFO" and "VFO->mem", the option
// boxes, the speed bar, the priority channel, the current bank, the time to resume and the radio
// selector.

#include <array>

#include "core/app.h"
#include "platform/forms/forms.h"
#include "ui/memory_panel.h"
#include "ui/panel_flags.h"

namespace sv {

class OperationsPanel {
 public:
  OperationsPanel(App& app, PanelFlags& flags, MemoryPanel& memory);
  OperationsPanel(const OperationsPanel&) = delete;
  OperationsPanel& operator=(const OperationsPanel&) = delete;

  void SetOptionBoxes();
  void SetSpeedBar(int value);
  void FillRadioSelector();
  void ShowSelectedRadio();
  void EnableModeButtons(bool radioControls);
  void ShowResumeCountdown(long seconds);
  void ShowPriorityVisit(bool active);
  void ShowCurrentBank(int bank);

  Frame frame{"OperationsFrame"};
  Frame optionsFrame{"OptionsFrame"};
  OptionGroup group;
  std::array<OptionButton, 5> ScanModeButton{OptionButton{"ScanModeButton(0)"}, OptionButton{"ScanModeButton(1)"},
                                            OptionButton{"ScanModeButton(2)"}, OptionButton{"ScanModeButton(3)"},
                                            OptionButton{"ScanModeButton(4)"}};
  OptionButton Mem2VFOButton{"Mem2VFOButton"};
  OptionButton VFO2MemButton{"VFO2MemButton"};
  CheckBox SyncChk{"SyncChk"};
  CheckBox PrioChk{"PrioChk"};
  CheckBox BankChk{"BankChk"};
  CheckBox RsmChk{"RsmChk"};
  CheckBox LogChk{"LogChk"};
  ScrollBar Speedbar{"Speedbar"};
  Label speedlabel{"speedlabel"};
  TextBox PriorityEntry{"Prior_channel"};  // ChanEntryTxt(4)
  Label PriorityCaption{"PriorityCaption"};
  Label BankCaption{"BankCaption"};
  Label BankLabel{"BankLabel"};
  Label RsmCaption{"RsmCaption"};
  Label RsmLabel{"RsmLabel"};
  Label RadioSelCaption{"RadioSelCaption"};
  ComboBox RadioSelCmb{"RadioSelCmb"};
  Label SelRadLab{"SelRadLab"};

 private:
  void SpeedChanged();
  void PriorityEntryChanged();
  void MemToVfo();
  void VfoToMem();
  App& app_;
  PanelFlags& flags_;
  MemoryPanel& memory_;
};

}  // namespace sv
