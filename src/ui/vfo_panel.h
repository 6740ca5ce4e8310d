#pragma once
// The " VFO" frame: the radio's front panel on the screen. Its handlers never talk to the radio;
// they post requests for the main loop.

#include <array>
#include <string>

#include "core/app.h"
#include "core/option_controls.h"
#include "platform/forms/forms.h"
#include "ui/panel_flags.h"

namespace sv {

class VfoPanel {
 public:
  VfoPanel(App& app, PanelFlags& flags);
  VfoPanel(const VfoPanel&) = delete;
  VfoPanel& operator=(const VfoPanel&) = delete;

  void RefreshVfo();
  // RefreshVfo with every digit rewritten, whatever the labels are believed to show.
  void RewriteVfo();
  void ShowChannelDigits();
  void ShowStepDigits();
  void ShowMemoryButtonCaption();
  // The memory button's action, when `source` is not the one in use: also while the button is
  // disabled (OPTO radios), where a user's click does nothing.
  void UseMemory(MemorySource source);
  // The mouse wheel over frequency or step digit k (1 = leftmost): the value goes up or down by
  // that digit's weight for each notch, carrying into the digits on its left as a dial does,
  // kept within the nine digits. The frequency is tuned as a click on a digit tunes it.
  void WheelFreqDigit(int k, int notches);
  void WheelStepDigit(int k, int notches);

  Frame frame{"VFOFrame"};
  std::array<Label, 4> VFOLabel{};  // "Step Value", "Frequency", "Modulation", "Channel"
  Frame StpBkGnd{"StpBkGnd"};
  std::array<Label, 9> VFOStp{};  // index 0 is VFOStp(1)
  Label STPDecimal{"STPDecimal"};
  Frame VFObckgnd{"VFObckgnd"};
  std::array<Label, 9> VFOFrq{};  // index 0 is VFOFrq(1)
  Label FRQDecimal{"FRQDecimal"};
  Frame MemBkgnd{"MemBkgnd"};
  std::array<Label, 3> Chn{};  // index 0 is Chn(1)
  TextBox StepEntry{"Step_Entry"};     // FreqEntryTxt(4)
  TextBox FreqEntry{"VFO_Freq_Text"};  // FreqEntryTxt(5)
  TextBox ChanEntry{"VFO_channel"};    // ChanEntryTxt(0)
  std::array<Button, 4> VFOScrlBut{};  // freq Up, freq Dn, channel Up, channel Dn
  Button VSelBut{"VSelBut"};
  CheckBox VFOAttChk{"VFOAttChk"};
  ComboBox ModulationCombo{"ModulationCombo0"};
  Button MemBut{"MemBut"};
  CheckBox StdChk{"StdChk"};  // "Use Std Freqs" sits in this frame

  // The nine digits the frequency labels show, so a refresh rewrites only those that changed.
  std::string ShownFreqText = "000000000";
  // Up while RefreshVfo sets the list and the box, whose handlers must not post a tune then.
  Flag VfoRefreshing = kFalse;

 private:
  // Computer memory to radio memory or back, the caption following.
  void SwitchMemory();
  void StepFrequency(int direction, int steps = 1);
  void StepEntryKey(char& key);
  void FreqEntryKey(char& key);
  void CheckEntryRange(const TextBox& box);
  void ChannelEntryChanged();
  App& app_;
  PanelFlags& flags_;
};

}  // namespace sv
