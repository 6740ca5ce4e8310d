#include "ui/vfo_panel.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/number_format.h"
#include "ui/entry_keys.h"

namespace sv {

namespace {
constexpr Rgb kYellow{255, 255, 0};

std::int32_t DigitWheel(std::int32_t value, int k, int notches) {
  if (k < 1 || k > 9) return value;
  std::int64_t weight = 1;
  for (int i = k; i < 9; ++i) weight *= 10;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value + weight * notches, 0, 999999999));
}
}  // namespace

void VfoPanel::WheelFreqDigit(int k, int notches) {
  // Notches come faster than the loop tunes: each one goes on from the tune still waiting.
  const bool tuneWaiting = app_.Queue.Request == RequestCode::Tune && app_.Queue.RequestWaiting();
  const Tuning& from = tuneWaiting ? app_.Queue.Pending : app_.Cur;
  const std::int32_t freq = DigitWheel(from.Freq, k, notches);
  if (freq != from.Freq) app_.Queue.PostTune(freq, from.Mode, from.Att);
}

void VfoPanel::WheelStepDigit(int k, int notches) {
  app_.StepValue = DigitWheel(app_.StepValue, k, notches);
  ShowStepDigits();
}

VfoPanel::VfoPanel(App& app, PanelFlags& flags) : app_(app), flags_(flags) {
  frame.SetCaption(" VFO");
  const std::array<const char*, 4> captions = {"Step Value", "Frequency", "Modulation", "Channel"};
  for (std::size_t i = 0; i < VFOLabel.size(); ++i) VFOLabel[i].SetCaption(captions[i]);

  for (Frame* panel : {&StpBkGnd, &VFObckgnd, &MemBkgnd}) panel->SetBackColor(colors::Black);
  // The channel digits are display only.
  MemBkgnd.SetEnabled(false);
  auto digitLook = [](Label& l) {
    l.SetCaption("0");
    l.SetForeColor(colors::White);
    l.SetBackColor(colors::Black);
  };
  for (int k = 1; k <= 9; ++k) {
    Label& stp = VFOStp[static_cast<std::size_t>(k - 1)];
    digitLook(stp);
    stp.onClick = [this, k] {
      app_.StepValue = DigitStep(app_.StepValue, k);
      ShowStepDigits();
    };
    Label& frq = VFOFrq[static_cast<std::size_t>(k - 1)];
    digitLook(frq);
    frq.onClick = [this, k] { app_.Queue.PostTune(DigitStep(app_.Cur.Freq, k), app_.Cur.Mode, app_.Cur.Att); };
  }
  for (Label& c : Chn) {
    digitLook(c);
    c.SetEnabled(false);
  }
  for (Label* dot : {&STPDecimal, &FRQDecimal}) {
    dot->SetCaption(".");
    dot->SetForeColor(colors::White);
    dot->SetBackColor(colors::Black);
  }

  StepEntry.SetMaxLength(10);
  FreqEntry.SetMaxLength(10);
  ChanEntry.SetMaxLength(3);
  StepEntry.onKeyPress = [this](char& key) { StepEntryKey(key); };
  FreqEntry.onKeyPress = [this](char& key) { FreqEntryKey(key); };
  StepEntry.onChange = [this] { CheckEntryRange(StepEntry); };
  FreqEntry.onChange = [this] { CheckEntryRange(FreqEntry); };
  ChanEntry.onKeyPress = [](char& key) { FilterChanKey(key); };
  ChanEntry.onChange = [this] { ChannelEntryChanged(); };

  const std::array<const char*, 4> scrollCaptions = {"Up", "Dn", "Up", "Dn"};
  for (std::size_t i = 0; i < VFOScrlBut.size(); ++i) VFOScrlBut[i].SetCaption(scrollCaptions[i]);
  // The keys of a focused frequency box: Up/Down a step as the buttons, the page keys ten.
  FreqEntry.onNavKey = [this](TextBox::NavKey key) {
    switch (key) {
      case TextBox::NavKey::Up: StepFrequency(+1); break;
      case TextBox::NavKey::Down: StepFrequency(-1); break;
      case TextBox::NavKey::PageUp: StepFrequency(+1, 10); break;
      case TextBox::NavKey::PageDown: StepFrequency(-1, 10); break;
    }
  };
  VFOScrlBut[0].onClick = [this] { StepFrequency(+1); };
  VFOScrlBut[1].onClick = [this] { StepFrequency(-1); };
  VFOScrlBut[2].onClick = [this] {
    app_.SearchDirection = 1;
    app_.Queue.Pending.Channel = static_cast<std::int16_t>(app_.Cur.Channel + 1 >= kChannelCount ? 0 : app_.Cur.Channel + 1);
    app_.Queue.PostRequest(RequestCode::RecallChannel);
  };
  VFOScrlBut[3].onClick = [this] {
    app_.SearchDirection = -1;
    app_.Queue.Pending.Channel = static_cast<std::int16_t>(app_.Cur.Channel - 1 < 0 ? kChannelCount - 1 : app_.Cur.Channel - 1);
    app_.Queue.PostRequest(RequestCode::RecallChannel);
  };

  VSelBut.SetCaption("VFO-A ");
  VSelBut.SetBackColor(kYellow);
  VSelBut.onClick = [this] {
    app_.VfoSelect = ToFlag(app_.VfoSelect == kFalse);
    VSelBut.SetCaption(app_.VfoSelect != kFalse ? "VFO-B" : "VFO-A");
    app_.Queue.PostRequest(RequestCode::SwitchVfo);
  };

  VFOAttChk.SetCaption("Attenuator");
  // The box's own state is not read: the next RefreshVfo brings it in line with Cur.Att.
  VFOAttChk.onClick = [this] {
    if (VfoRefreshing != kFalse) return;
    app_.Queue.PostTune(app_.Cur.Freq, app_.Cur.Mode, ToFlag(app_.Cur.Att == kFalse));
  };

  ModulationCombo.onDropDown = [this] { flags_.ModeListOpen = kTrue; };
  ModulationCombo.onClick = [this] {
    flags_.ModeListOpen = kFalse;
    if (VfoRefreshing != kFalse) return;
    app_.Queue.PostTune(app_.Cur.Freq, std::max(ModulationCombo.ListIndex(), 0), app_.Cur.Att);
  };

  MemBut.SetCaption("Computer");
  MemBut.SetBackColor(kYellow);
  MemBut.onClick = [this] { SwitchMemory(); };

  StdChk.SetCaption("Use Std Freqs");
  StdChk.SetEnabled(false);
  StdChk.onClick = [this] { app_.Options.UseStdFreqs = static_cast<std::uint8_t>(StdChk.Value()); };
}

void VfoPanel::StepFrequency(int direction, int steps) {
  app_.SearchDirection = static_cast<std::int16_t>(direction);
  // A jump to the other end, not a modulo.
  std::int64_t freq = std::int64_t{app_.Cur.Freq} + std::int64_t{direction} * steps * app_.StepValue;
  if (freq < 0) freq = kFreqMax;
  if (freq > kFreqMax) freq = 0;
  app_.Queue.PostTune(static_cast<std::int32_t>(freq), app_.Cur.Mode, app_.Cur.Att);
}

void VfoPanel::StepEntryKey(char& key) {
  if (!FilterFreqKey(app_.host, StepEntry.Text(), key)) return;
  // A step of 10000 MHz or more fits neither the display nor the field: refuse it.
  if (EntryMhz(StepEntry.Text()) >= 10000) {
    app_.host.Beep();
    return;
  }
  app_.StepValue = MhzTextToFreq(StepEntry.Text());
  ShowStepDigits();
  StepEntry.SetText("");
}

void VfoPanel::FreqEntryKey(char& key) {
  if (!FilterFreqKey(app_.host, FreqEntry.Text(), key)) return;
  if (EntryMhz(FreqEntry.Text()) >= 10000) {
    app_.host.Beep();
    return;
  }
  app_.Queue.PostTune(MhzTextToFreq(FreqEntry.Text()), app_.Cur.Mode, app_.Cur.Att);
  FreqEntry.SetText("");
}

void VfoPanel::CheckEntryRange(const TextBox& box) {
  if (EntryMhz(box.Text()) >= 10000) app_.host.Beep();
}

void VfoPanel::ChannelEntryChanged() {
  EntryGuardScope guard(flags_);
  const int n = WholeNumber(ChanEntry.Text());
  if (n > kChannelCount - 1) {
    ChanEntry.SetText(std::to_string(app_.Cur.Channel));
    return;
  }
  app_.Queue.Pending.Channel = static_cast<std::int16_t>(n);
  app_.Queue.PostRequest(RequestCode::RecallChannel);
}

void VfoPanel::RefreshVfo() {
  VfoRefreshing = kTrue;
  const std::string text = NineDigits(app_.Cur.Freq);
  const std::string& shown = ShownFreqText;
  // Only the digits that changed are rewritten: this runs at every poll and every scan step.
  for (std::size_t k = 0; k < text.size(); ++k)
    if (k >= shown.size() || shown[k] != text[k]) VFOFrq[k].SetCaption(std::string(1, text[k]));
  ShownFreqText = text;
  if (ModulationCombo.ListIndex() != app_.Cur.Mode && flags_.ModeListOpen == kFalse)
    ModulationCombo.SetListIndex(app_.Cur.Mode);
  if (VFOAttChk.Value() != 0 && app_.Cur.Att == kFalse) VFOAttChk.SetValue(0);
  if (VFOAttChk.Value() == 0 && app_.Cur.Att != kFalse) VFOAttChk.SetValue(1);
  VfoRefreshing = kFalse;
}

void VfoPanel::RewriteVfo() {
  ShownFreqText.clear();
  RefreshVfo();
}

void VfoPanel::ShowChannelDigits() {
  const std::string text = fmt::format("{:03d}", std::clamp<int>(app_.Cur.Channel, 0, kChannelCount - 1));
  for (std::size_t k = 0; k < Chn.size(); ++k) Chn[k].SetCaption(std::string(1, text[k]));
}

void VfoPanel::ShowStepDigits() {
  const std::string text = NineDigits(app_.StepValue);
  for (std::size_t k = 0; k < VFOStp.size(); ++k) VFOStp[k].SetCaption(std::string(1, text[k]));
}

void VfoPanel::SwitchMemory() {
  app_.Options.UseRadioMemory = static_cast<std::uint8_t>(~app_.Options.UseRadioMemory);
  ShowMemoryButtonCaption();
}

void VfoPanel::UseMemory(MemorySource source) {
  const MemorySource inUse = app_.Options.UseRadioMemory != 0 ? MemorySource::Radio : MemorySource::Computer;
  if (source != inUse) SwitchMemory();
}

void VfoPanel::ShowMemoryButtonCaption() { MemBut.SetCaption(app_.Options.UseRadioMemory != 0 ? "RADIO" : "COMPUTER"); }

}  // namespace sv
