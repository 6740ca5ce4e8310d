#pragma once
// The "Search Bank" panel: one search bank (start, stop, step, modulation) at a time.

#include "core/app.h"
#include "platform/forms/forms.h"
#include "ui/panel_flags.h"

namespace sv {

class SearchPanel {
 public:
  SearchPanel(App& app, PanelFlags& flags);
  SearchPanel(const SearchPanel&) = delete;
  SearchPanel& operator=(const SearchPanel&) = delete;

  void RefreshSearchPanel();
  void FillList();

  // The bank on show: the bank box's number as the last refresh read it.
  std::int16_t SearchPanelBank = 0;

  Frame frame{"SearchFrame"};
  ScrollBar SrchScroll{"SrchScroll"};
  TextBox BankEntry{"Search_bank"};  // ChanEntryTxt(6)
  CheckBox SrchValidChk{"SrchValidChk"};
  TextBox StartEntry{"Start_freq"};  // FreqEntryTxt(1)
  TextBox StopEntry{"Stop Frq"};     // FreqEntryTxt(2)
  TextBox StepEntry{"Step_freq"};    // FreqEntryTxt(3)
  ComboBox ModulationCombo{"Search_Modulation"};  // ModulationCombo(2)
  TextBox SrchSrvcTxt{"Channel"};
  // "Start Frequency ", "Stop Frequency", "Incr Frequency", "service"
  std::array<Label, 4> captions{};

 private:
  SearchBank& Shown();
  void ScrollChanged();
  void BankEntryChanged();
  void WireFreqBox(TextBox& box, std::int32_t SearchBank::*field);
  App& app_;
  PanelFlags& flags_;
  bool refreshing_ = false;
};

}  // namespace sv
