#include "ui/search_panel.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/number_format.h"
#include "ui/entry_keys.h"

namespace sv {

SearchPanel::SearchPanel(App& app, PanelFlags& flags) : app_(app), flags_(flags) {
  frame.SetCaption("Search Bank");
  SrchScroll.SetRange(0, kBankCount - 1);
  SrchScroll.SetChanges(1, 10);
  SrchScroll.onChange = [this] { ScrollChanged(); };
  SrchScroll.onScroll = [this] { ScrollChanged(); };

  BankEntry.SetMaxLength(2);
  BankEntry.SetText("00");
  BankEntry.onKeyPress = [](char& key) { FilterChanKey(key); };
  BankEntry.onChange = [this] { BankEntryChanged(); };

  SrchValidChk.SetCaption("valid");
  SrchValidChk.onClick = [this] { Shown().Valid = ToFlag(SrchValidChk.Value() != 0); };

  WireFreqBox(StartEntry, &SearchBank::StartFreq);
  WireFreqBox(StopEntry, &SearchBank::StopFreq);
  WireFreqBox(StepEntry, &SearchBank::Step);

  ModulationCombo.onDropDown = [this] { flags_.ModeListOpen = kTrue; };
  ModulationCombo.onClick = [this] {
    flags_.ModeListOpen = kFalse;
    Shown().Mode = static_cast<std::uint8_t>(std::max(ModulationCombo.ListIndex(), 0));
  };

  SrchSrvcTxt.SetMaxLength(80);
  SrchSrvcTxt.onChange = [this] {
    if (!refreshing_) Shown().Service = SrchSrvcTxt.Text();
  };
  const std::array<const char*, 4> texts = {"Start Frequency ", "Stop Frequency", "Incr Frequency", "service"};
  for (std::size_t i = 0; i < captions.size(); ++i) captions[i].SetCaption(texts[i]);
}

void SearchPanel::WireFreqBox(TextBox& box, std::int32_t SearchBank::*field) {
  box.SetMaxLength(10);
  box.SetText("0000.00000");
  TextBox* b = &box;
  box.onKeyPress = [this, b](char& key) {
    if (FilterFreqKey(app_.host, b->Text(), key) && !b->Text().empty())
      b->SetText(FormatNumber(EntryMhz(b->Text()), "0000.00000"));
  };
  box.onChange = [this, b, field] {
    if (EntryMhz(b->Text()) < 10000) {
      Shown().*field = MhzTextToFreq(b->Text());
      return;
    }
    app_.host.Beep();
    RefreshSearchPanel();
  };
}

void SearchPanel::FillList() {
  ModulationCombo.Clear();
  for (const char* name : ModeNames) ModulationCombo.AddItem(name);
  ModulationCombo.SetListIndex(0);
}

SearchBank& SearchPanel::Shown() {
  return app_.Store.SearchBanks[static_cast<std::size_t>(std::clamp<int>(SearchPanelBank, 0, kBankCount - 1))];
}

void SearchPanel::ScrollChanged() {
  if (flags_.EntryGuard == kFalse) BankEntry.SetText(fmt::format("{:02d}", SrchScroll.Value()));
  RefreshSearchPanel();
}

void SearchPanel::BankEntryChanged() {
  EntryGuardScope guard(flags_);
  const int n = WholeNumber(BankEntry.Text());
  if (n > kBankCount - 1) {
    BankEntry.SetText(std::to_string(SrchScroll.Value()));
    return;
  }
  SrchScroll.SetValue(n);
}

void SearchPanel::RefreshSearchPanel() {
  SearchPanelBank = static_cast<std::int16_t>(std::clamp(WholeNumber(BankEntry.Text()), 0, kBankCount - 1));
  SrchValidChk.SetValue(Shown().Valid != kFalse ? 1 : 0);
  StartEntry.SetText(FreqToMhzText(Shown().StartFreq));
  StopEntry.SetText(FreqToMhzText(Shown().StopFreq));
  StepEntry.SetText(FreqToMhzText(Shown().Step));
  ModulationCombo.SetListIndex(Shown().Mode);
  refreshing_ = true;
  SrchSrvcTxt.SetText(Shown().Service);
  refreshing_ = false;
}

}  // namespace sv
