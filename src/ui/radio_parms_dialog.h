#pragma once
// "Radio Parms": edits one of the eight radio profiles. OK writes the fields into the profile and
// refreshes the main window's radio list; Cancel and Undo drop the edits. The menu entry that
// opened it posts the change of radio once it has closed, so the link reopens with the profile.

#include <array>

#include "core/app.h"
#include "core/radio_selector.h"
#include "platform/forms/forms.h"

namespace sv {

class RadioParmsDialog {
 public:
  // OK fills `selector` again with the profiles' names; without one nothing is filled.
  explicit RadioParmsDialog(App& app) : RadioParmsDialog(app, NoWindows()) {}
  RadioParmsDialog(App& app, RadioSelector& selector);
  RadioParmsDialog(const RadioParmsDialog&) = delete;
  RadioParmsDialog& operator=(const RadioParmsDialog&) = delete;

  // Fills the lists, loads Radios(EditRadio) and shows the window (not modal: tests drive it so).
  void Open();
  // Open, then a nested loop until OK or Cancel closes the window.
  void ShowModal();

  void LoadRadioIntoDialog();
  void UpdateProtocolFields();
  bool ParmsChanged() const { return parmsChanged_; }

  // The radio (0..7) the dialog shows: the menu entry chosen, then the selector.
  std::int16_t EditRadio = 0;

  Window window{"RadioParms"};
  Label RadSelCaption{"RadSelCaption"};
  ComboBox RadSelCmb{"RadSelCmb"};
  Label RadNameCaption{"RadNameCaption"};
  TextBox RadNameTxt{"RadNameTxt"};

  Frame SerialFrame{"SerialFrame"};
  Label PortCaption{"PortCaption"};
  ComboBox PortCmb{"ComPort"};
  Label BaudCaption{"BaudCaption"};
  ComboBox BaudCmb{"BaudRate"};
  Label BitsCaption{"BitsCaption"};
  ComboBox BitsCmb{"DataBits"};
  Label StopCaption{"StopCaption"};
  ComboBox StopCmb{"StopBits"};
  CheckBox FlowChk{"FlowControl"};

  Frame LimitsFrame{"LimitsFrame"};
  Label OrgCaption{"OrgCaption"};
  ComboBox OrgCmb{"Origin"};
  Label ChanLimCaption{"ChanLimCaption"};
  TextBox ChanLimTxt{"Max Channel"};
  std::array<Label, 2> FrqLimCaption{Label{"MinFreqCaption"}, Label{"MaxFreqCaption"}};
  std::array<TextBox, 2> FrqLimTxt{TextBox{"Min_Freq"}, TextBox{"Max_Freq"}};

  Frame ProgramFrame{"ProgramFrame"};
  Label DetCaption{"DetCaption"};
  ComboBox DetCmb{"Signal_Det_Cmb"};
  Label ProtoCaption{"ProtoCaption"};
  ComboBox ProtoCmb{"ProtoCmb"};
  Label AddrCaption{"AddrCaption"};
  TextBox AddrTxt{"AddrTxt"};
  Label TimeoutCaption{"TimeoutCaption"};
  ComboBox TimeoutCmb{"TimeoutCmb"};
  // Says what OK will store when the list shows another time-out than the profile holds (an
  // unset one, or one between the list's steps); empty otherwise.
  Label TimeoutNote{"TimeoutNote"};
  Label RigModelCaption{"RigModelCaption"};
  TextBox RigModelTxt{"RigModelTxt"};

  Button OKCmd{"OKCmd"};
  Button CanCmd{"CanCmd"};
  Button UndoCmd{"UndoCmd"};
  Button HelpCmd{"HelpCmd"};

 private:
  void FillLists();
  void Changed() { parmsChanged_ = true; }
  void FilterFreqLimitKey(int i, char& key);
  void CheckChanLimit();
  void CheckFreqLimit(int i);
  void ShowTimeoutNote();
  void Ok();
  void Cancel();
  RadioProfile& Edited();

  App& app_;
  RadioSelector& selector_;
  bool parmsChanged_ = false;
  bool loading_ = false;
};

}  // namespace sv
