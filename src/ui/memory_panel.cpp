#include "ui/memory_panel.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/date_time.h"
#include "platform/number_format.h"
#include "ui/entry_keys.h"

namespace sv {

MemoryPanel::MemoryPanel(App& app, PanelFlags& flags) : app_(app), flags_(flags) {
  frame.SetCaption("Memory Channel");
  MemScroll.SetRange(0, kChannelCount - 1);
  MemScroll.SetChanges(1, 10);
  MemScroll.onChange = [this] { ScrollChanged(); };
  MemScroll.onScroll = [this] { ScrollChanged(); };

  ChanEntry.SetMaxLength(3);
  ChanEntry.SetText("000");
  ChanEntry.onKeyPress = [](char& key) { FilterChanKey(key); };
  ChanEntry.onChange = [this] { ChannelEntryChanged(); };

  struct Box {
    CheckBox& box;
    const char* caption;
    Flag MemoryChannel::*field;
  };
  for (const Box& b : {Box{MemValidChk, "valid", &MemoryChannel::Valid}, Box{MemDelayChk, "delay", &MemoryChannel::Delay},
                       Box{MemAttChk, "att", &MemoryChannel::Att}, Box{MemRsmChk, "rsm", &MemoryChannel::Resume}}) {
    b.box.SetCaption(b.caption);
    CheckBox* box = &b.box;
    auto field = b.field;
    box->onClick = [this, box, field] { Shown().*field = ToFlag(box->Value() != 0); };
  }

  FreqEntry.SetMaxLength(10);
  FreqEntry.SetText("0000.00000");
  FreqEntry.onKeyPress = [this](char& key) {
    if (FilterFreqKey(app_.host, FreqEntry.Text(), key) && !FreqEntry.Text().empty())
      FreqEntry.SetText(FormatNumber(EntryMhz(FreqEntry.Text()), "0000.00000"));
  };
  FreqEntry.onChange = [this] { FreqEntryChanged(); };

  ModulationCombo.onDropDown = [this] { flags_.ModeListOpen = kTrue; };
  ModulationCombo.onClick = [this] {
    flags_.ModeListOpen = kFalse;
    Shown().Mode = static_cast<std::uint8_t>(std::max(ModulationCombo.ListIndex(), 0));
  };

  MemCntLbl.SetCaption("0000");
  MemTimeLbl.SetCaption("0000");
  MemSigLbl.SetCaption("00");
  MemTsmpLbl.SetCaption(" (not logged)");
  MemCntLbl.onDblClick = [this] {
    Shown().Count = 0;
    RefreshMemoryPanel();
  };
  MemTimeLbl.onDblClick = [this] {
    Shown().Time = 0;
    RefreshMemoryPanel();
  };
  MemSigLbl.onDblClick = [this] {
    Shown().Signal = 0;
    RefreshMemoryPanel();
  };
  MemTsmpLbl.onDblClick = [this] {
    Shown().TimeStamp.reset();
    RefreshMemoryPanel();
  };

  MemServTxt.SetMaxLength(80);
  MemServTxt.onChange = [this] {
    // A service longer than the box must survive being shown: only the user's edits go back.
    if (!refreshing_) Shown().Service = MemServTxt.Text();
  };

  MemAuxChk.SetCaption("Aux On");
  MemAuxChk.SetVisible(false);
  MemAuxCmb.SetVisible(false);

  const std::array<const char*, 6> texts = {"Frequency (Mhz)", "count", "time", "signal", "time stamp", "service"};
  for (std::size_t i = 0; i < captions.size(); ++i) captions[i].SetCaption(texts[i]);
}

void MemoryPanel::FillLists() {
  ModulationCombo.Clear();
  for (const char* name : ModeNames) ModulationCombo.AddItem(name);
  ModulationCombo.SetListIndex(0);
  MemAuxCmb.Clear();
  for (int n = 1; n <= 15; ++n) MemAuxCmb.AddItem(std::to_string(n));
}

MemoryChannel& MemoryPanel::Shown() {
  return app_.Store.Channels[static_cast<std::size_t>(std::clamp<int>(MemPanelChannel, 0, kChannelCount - 1))];
}

void MemoryPanel::ScrollChanged() {
  if (flags_.EntryGuard == kFalse) ChanEntry.SetText(fmt::format("{:03d}", MemScroll.Value()));
  RefreshMemoryPanel();
}

void MemoryPanel::ChannelEntryChanged() {
  EntryGuardScope guard(flags_);
  const int n = WholeNumber(ChanEntry.Text());
  if (n > kChannelCount - 1 || n < 0) {
    ChanEntry.SetText(std::to_string(MemScroll.Value()));
    return;
  }
  MemScroll.SetValue(n);
}

void MemoryPanel::FreqEntryChanged() {
  const double mhz = EntryMhz(FreqEntry.Text());
  if (mhz < 10000) {
    Shown().Freq = MhzTextToFreq(FreqEntry.Text());
    return;
  }
  app_.host.Beep();
  RefreshMemoryPanel();
}

void MemoryPanel::RefreshMemoryPanel() {
  MemPanelChannel = static_cast<std::int16_t>(std::clamp(WholeNumber(ChanEntry.Text()), 0, kChannelCount - 1));
  const MemoryChannel& ch = Shown();
  FreqEntry.SetText(FreqToMhzText(ch.Freq));
  if (ModulationCombo.Text() != ModeName(ch.Mode)) ModulationCombo.SetListIndex(ch.Mode);
  MemValidChk.SetValue(ch.Valid != kFalse ? 1 : 0);
  MemAttChk.SetValue(ch.Att != kFalse ? 1 : 0);
  MemRsmChk.SetValue(ch.Resume != kFalse ? 1 : 0);
  MemDelayChk.SetValue(ch.Delay != kFalse ? 1 : 0);
  MemTsmpLbl.SetCaption(ch.TimeStamp ? FormatDateTime(*ch.TimeStamp, "mm/dd/yy hh:mm:ss") : " (Not Logged)");
  MemSigLbl.SetCaption(FormatNumber(ch.Signal, "00"));
  MemTimeLbl.SetCaption(FormatNumber(ch.Time, "0000"));
  MemCntLbl.SetCaption(FormatNumber(ch.Count, "0000"));
  refreshing_ = true;
  MemServTxt.SetText(ch.Service);
  refreshing_ = false;
}

}  // namespace sv
