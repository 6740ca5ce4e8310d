#include "ui/operations_panel.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/number_format.h"
#include "ui/entry_keys.h"

namespace sv {

OperationsPanel::OperationsPanel(App& app, PanelFlags& flags, MemoryPanel& memory)
    : app_(app), flags_(flags), memory_(memory) {
  frame.SetCaption("Operations");
  optionsFrame.SetCaption("Options");

  const std::array<const char*, 5> modes = {"Manual", "Scan", "Search", "Load All", "Set All"};
  for (int i = 0; i < 5; ++i) {
    OptionButton& b = ScanModeButton[static_cast<std::size_t>(i)];
    b.SetCaption(modes[static_cast<std::size_t>(i)]);
    group.Add(b);
    // The buttons stand in the order of their requests, Manual to Set All.
    b.onClick = [this, i] { app_.engine().SelectMode(static_cast<RequestCode>(i)); };
  }
  Mem2VFOButton.SetCaption("Mem->VFO");
  Mem2VFOButton.SetBackColor({0, 0, 192});
  Mem2VFOButton.SetForeColor(colors::White);
  VFO2MemButton.SetCaption("VFO->mem");
  VFO2MemButton.SetBackColor({128, 128, 128});
  VFO2MemButton.SetForeColor({255, 255, 0});
  group.Add(Mem2VFOButton);
  group.Add(VFO2MemButton);
  Mem2VFOButton.onClick = [this] { MemToVfo(); };
  VFO2MemButton.onClick = [this] { VfoToMem(); };
  // The window opens in Manual; selecting it here runs nothing, as at design time.
  group.Choose(ScanModeButton[0]);

  SyncChk.SetCaption("Memory Sync");
  SyncChk.onClick = [this] { app_.Options.MemorySync = static_cast<std::uint8_t>(SyncChk.Value()); };
  PrioChk.SetCaption("Priority");
  PrioChk.onClick = [this] { app_.Options.PriorityOn = ToFlag(PrioChk.Value() != 0); };
  BankChk.SetCaption("Banks On    ");
  BankChk.onClick = [this] { app_.Options.BanksOn = ToFlag(BankChk.Value() != 0); };
  RsmChk.SetCaption("Resume  ");
  RsmChk.onClick = [this] { app_.Options.SignalResume = static_cast<std::uint8_t>(RsmChk.Value()); };
  LogChk.SetCaption("Logging");
  LogChk.onClick = [this] { app_.Options.LoggingOn = static_cast<std::uint8_t>(LogChk.Value()); };

  Speedbar.SetRange(0, 100);
  Speedbar.SetChanges(1, 10);
  Speedbar.onChange = [this] { SpeedChanged(); };
  Speedbar.onScroll = [this] { SpeedChanged(); };
  speedlabel.SetCaption("SPEED        100%");

  PriorityCaption.SetCaption("Priority Channel");
  PriorityEntry.SetMaxLength(3);
  PriorityEntry.SetText("000");
  PriorityEntry.onKeyPress = [](char& key) { FilterChanKey(key); };
  PriorityEntry.onChange = [this] { PriorityEntryChanged(); };

  BankCaption.SetCaption("Current Bank");
  BankLabel.SetCaption("00");
  RsmCaption.SetCaption("Time To Resume");
  RsmLabel.SetCaption("000");

  RadioSelCaption.SetCaption("Selected Radio");
  SelRadLab.SetCaption("1");
  RadioSelCmb.onClick = [this] {
    if (RadioSelCmb.ListIndex() == app_.CurRadio) return;
    app_.Queue.PostRequest(RequestCode::ChangeRadio);
  };
}

void OperationsPanel::SpeedChanged() {
  app_.Options.ScanSpeed = static_cast<std::int16_t>(Speedbar.Value());
  speedlabel.SetCaption(fmt::format("speed    {}%", 100 - app_.Options.ScanSpeed));
}

void OperationsPanel::PriorityEntryChanged() {
  EntryGuardScope guard(flags_);
  const int n = WholeNumber(PriorityEntry.Text());
  if (n > kChannelCount - 1) {
    PriorityEntry.SetText(std::to_string(app_.Options.PriorityChannel));
    return;
  }
  app_.Options.PriorityChannel = static_cast<std::int16_t>(n);
}

void OperationsPanel::MemToVfo() {
  if (app_.Options.UseRadioMemory != 0) {
    app_.Queue.PostRequest(RequestCode::MemoryToVfo);
    return;
  }
  const MemoryChannel& ch = app_.Store.Channels[static_cast<std::size_t>(std::clamp<int>(app_.Cur.Channel, 0, kChannelCount - 1))];
  app_.Cur.Freq = ch.Freq;
  app_.Cur.Mode = ch.Mode;
  app_.Cur.Att = ch.Att;
}

void OperationsPanel::VfoToMem() {
  if (app_.Options.UseRadioMemory != 0) {
    app_.Queue.PostRequest(RequestCode::VfoToMemory);
    return;
  }
  const int channel = std::clamp<int>(app_.Cur.Channel, 0, kChannelCount - 1);
  MemoryChannel& ch = app_.Store.Channels[static_cast<std::size_t>(channel)];
  ch.Freq = app_.Cur.Freq;
  ch.Mode = app_.Cur.Mode;
  ch.Att = app_.Cur.Att;
  // Setting the bar refreshes only when it moves; the new values must show either way.
  const bool moves = memory_.MemScroll.Value() != channel;
  memory_.MemScroll.SetValue(channel);
  if (!moves) memory_.RefreshMemoryPanel();
}

void OperationsPanel::SetOptionBoxes() {
  SyncChk.SetValue(app_.Options.MemorySync != 0 ? 1 : 0);
  if (app_.Options.PriorityOn != kFalse) PrioChk.SetValue(1);
  if (app_.Options.BanksOn != kFalse) BankChk.SetValue(1);
  if (app_.Options.SignalResume != 0) RsmChk.SetValue(1);
  if (app_.Options.LoggingOn != 0) LogChk.SetValue(1);
}

void OperationsPanel::SetSpeedBar(int value) { Speedbar.SetValue(value); }

void OperationsPanel::FillRadioSelector() {
  RadioSelCmb.Clear();
  for (int n = 0; n < kRadioCount; ++n) RadioSelCmb.AddItem(app_.Radios[static_cast<std::size_t>(n)].Name, n);
  RadioSelCmb.SetListIndex(app_.CurRadio);
  ShowSelectedRadio();
}

void OperationsPanel::ShowSelectedRadio() { SelRadLab.SetCaption(std::to_string(app_.CurRadio + 1)); }

void OperationsPanel::EnableModeButtons(bool radioControls) {
  const bool bulk = radioControls && app_.bulk().Available();
  ScanModeButton[3].SetEnabled(bulk);
  ScanModeButton[4].SetEnabled(bulk);
}

void OperationsPanel::ShowResumeCountdown(long seconds) { RsmLabel.SetCaption(FormatNumber(seconds, "000")); }

void OperationsPanel::ShowPriorityVisit(bool active) {
  PriorityEntry.SetBackColor(active ? colors::Red : colors::WindowBackground);
}

void OperationsPanel::ShowCurrentBank(int bank) { BankLabel.SetCaption(FormatNumber(bank, "00")); }

}  // namespace sv
