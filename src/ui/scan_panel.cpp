#include "ui/scan_panel.h"

#include <algorithm>

#include <fmt/format.h>

#include "ui/entry_keys.h"

namespace sv {

ScanPanel::ScanPanel(App& app, PanelFlags& flags) : app_(app), flags_(flags) {
  frame.SetCaption("  Scan Bank");
  ScanScroll.SetRange(0, kBankCount - 1);
  ScanScroll.SetChanges(1, 10);
  ScanScroll.onChange = [this] { ScrollChanged(); };
  ScanScroll.onScroll = [this] { ScrollChanged(); };

  for (TextBox* box : {&BankEntry, &StartEntry, &StopEntry}) box->onKeyPress = [](char& key) { FilterChanKey(key); };
  BankEntry.SetMaxLength(2);
  BankEntry.SetText("00");
  BankEntry.onChange = [this] {
    ChannelEntryChanged(BankEntry, kBankCount - 1, ScanScroll.Value(), [this](int n) { ScanScroll.SetValue(n); });
  };
  StartEntry.SetMaxLength(3);
  StartEntry.SetText("000");
  StartEntry.onChange = [this] {
    ChannelEntryChanged(StartEntry, kChannelCount - 1, Shown().Start,
                        [this](int n) { Shown().Start = static_cast<std::int16_t>(n); });
  };
  StopEntry.SetMaxLength(3);
  StopEntry.SetText("000");
  StopEntry.onChange = [this] {
    ChannelEntryChanged(StopEntry, kChannelCount - 1, Shown().Stop,
                        [this](int n) { Shown().Stop = static_cast<std::int16_t>(n); });
  };

  ScanValidChk.SetCaption("valid");
  ScanValidChk.onClick = [this] { Shown().Valid = ToFlag(ScanValidChk.Value() != 0); };

  ScanSrvcTxt.SetMaxLength(30);
  ScanSrvcTxt.onChange = [this] {
    if (!refreshing_) Shown().Service = ScanSrvcTxt.Text();
  };
  const std::array<const char*, 3> texts = {"Start", "Stop", "service"};
  for (std::size_t i = 0; i < captions.size(); ++i) captions[i].SetCaption(texts[i]);
}

ScanBank& ScanPanel::Shown() {
  return app_.Store.ScanBanks[static_cast<std::size_t>(std::clamp<int>(ScanPanelBank, 0, kBankCount - 1))];
}

void ScanPanel::ScrollChanged() {
  if (flags_.EntryGuard == kFalse) BankEntry.SetText(fmt::format("{:02d}", ScanScroll.Value()));
  RefreshScanPanel();
}

void ScanPanel::ChannelEntryChanged(TextBox& box, int limit, int present, const std::function<void(int)>& apply) {
  EntryGuardScope guard(flags_);
  const int n = WholeNumber(box.Text());
  if (n > limit) {
    box.SetText(std::to_string(present));
    return;
  }
  apply(n);
}

void ScanPanel::RefreshScanPanel() {
  ScanPanelBank = static_cast<std::int16_t>(std::clamp(WholeNumber(BankEntry.Text()), 0, kBankCount - 1));
  const ScanBank& bank = Shown();
  StartEntry.SetText(fmt::format("{:03d}", bank.Start));
  StopEntry.SetText(fmt::format("{:03d}", Shown().Stop));
  ScanValidChk.SetValue(Shown().Valid != kFalse ? 1 : 0);
  refreshing_ = true;
  ScanSrvcTxt.SetText(Shown().Service);
  refreshing_ = false;
}

}  // namespace sv
