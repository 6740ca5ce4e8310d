#pragma once
// The main window "Sorvanta" as a presentation model: its panels, meter, operations,
// menus and the two small windows it owns (message log and About box). It plays every part of
// the program's Display.

#include <functional>
#include <string>
#include <string_view>

#include "core/app.h"
#include "core/display.h"
#include "platform/forms/forms.h"
#include "ui/about_box.h"
#include "ui/web_page_box.h"
#include "ui/digit_font.h"
#include "ui/main_menu.h"
#include "ui/memory_panel.h"
#include "ui/message_log_window.h"
#include "ui/alerts_dialog.h"
#include "ui/global_parms_dialog.h"
#include "ui/hits_window.h"
#include "ui/operations_panel.h"
#include "ui/panel_flags.h"
#include "ui/radio_parms_dialog.h"
#include "ui/scan_panel.h"
#include "ui/search_panel.h"
#include "ui/signal_meter.h"
#include "ui/spectrum_window.h"
#include "ui/user_guide.h"
#include "ui/transfer_progress_window.h"
#include "ui/vfo_panel.h"
#include "ui/window_status.h"

namespace sv {

class MainWindow : public Display {
 public:
  explicit MainWindow(App& app);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  MenuItem* FindMenu(std::string_view name) { return menu.Find(name); }

  // --- every part of Display ---
  void RefreshVfo() override {
    vfo.RefreshVfo();
    windowStatus.Refresh();
  }
  void ShowChannelDigits() override { vfo.ShowChannelDigits(); }
  void ShowStepDigits() override { vfo.ShowStepDigits(); }
  void RewriteVfo() override { vfo.RewriteVfo(); }
  bool ModeListOpen() const override { return flags.ModeListOpen != kFalse; }
  void RefreshMemoryPanel() override { memory.RefreshMemoryPanel(); }
  void RefreshScanPanel() override { scan.RefreshScanPanel(); }
  void RefreshSearchPanel() override { search.RefreshSearchPanel(); }
  int ShownChannel() const override { return memory.MemPanelChannel; }
  int ShownScanBank() const override { return scan.ScanPanelBank; }
  int ShownSearchBank() const override { return search.SearchPanelBank; }
  void SetMemScroll(int channel) override { memory.MemScroll.SetValue(channel); }
  void SetScanScroll(int bank) override { scan.ScanScroll.SetValue(bank); }
  void SetSrchScroll(int bank) override { search.SrchScroll.SetValue(bank); }
  void FollowMemoryChannel(int channel) override {
    memory.MemPanelChannel = static_cast<std::int16_t>(channel);
    memory.MemScroll.SetValue(channel);
  }
  void ShowResumeCountdown(long seconds) override { operations.ShowResumeCountdown(seconds); }
  void ShowPriorityVisit(bool active) override { operations.ShowPriorityVisit(active); }
  void RefreshMeter() override { meter.RefreshMeter(); }
  void SelectModeButton(RequestCode mode) override;
  void ShowCurrentBank(int bank) override { operations.ShowCurrentBank(bank); }
  void EnableRadioControls(bool enabled) override;
  void SetBankBox(int value) override { operations.BankChk.SetValue(value); }
  void SetPriorityBox(int value) override { operations.PrioChk.SetValue(value); }
  void SetResumeBox(int value) override { operations.RsmChk.SetValue(value); }
  void UseMemory(MemorySource source) override { vfo.UseMemory(source); }
  void SetPriorityChannelText(const std::string& text) override { operations.PriorityEntry.SetText(text); }
  void FillModulationLists() override;
  void SetOptionBoxes() override { operations.SetOptionBoxes(); }
  void ShowMemoryButtonCaption() override { vfo.ShowMemoryButtonCaption(); }
  void SetSpeedBar(int value) override { operations.SetSpeedBar(value); }
  void FillRadioSelector() override { operations.FillRadioSelector(); }
  void ShowSelectedRadio() override {
    operations.ShowSelectedRadio();
    windowStatus.Refresh(true);
  }
  int RadioSelectorIndex() const override { return operations.RadioSelCmb.ListIndex(); }
  void RegisterDigitFont() override { digitFont.SetRegistered(true); }
  void RemoveDigitFont() override { digitFont.SetRegistered(false); }
  void ShowSplash(bool visible) override { about.window.SetVisible(visible); }
  void ShowMainWindow() override { window.Show(); }
  void ShowMessageLog() override;
  void MessageLogChanged() override { messageLog.Draw(app_.MessageLines); }
  void CloseSecondaryWindows() override;
  void BeginTransfer(const std::string& what, int total) override { transfer.Begin(what, total); }
  void ShowTransferStep(int done, int channel) override { transfer.Step(done, channel); }
  void EndTransfer() override { transfer.End(); }
  void RedrawSpectrum() override { spectrum.RedrawSpectrum(); }
  // The meter's reading: red while a signal is present, else the level just ended as a green trace.
  void DrawSpectrumReading() override;

  Window window{"Main"};
  WindowStatus windowStatus;
  PanelFlags flags;
  MainMenu menu;
  MemoryPanel memory;
  ScanPanel scan;
  SearchPanel search;
  VfoPanel vfo;
  SignalMeter meter;
  OperationsPanel operations;
  AboutBox about;
  WebPageBox webPage;
  MessageLogWindow messageLog;
  DigitFont digitFont;
  SpectrumWindow spectrum;
  RadioParmsDialog radioParms;
  GlobalParmsDialog globalParms;
  AlertsDialog alerts;
  HitsWindow hits;
  UserGuide guide;
  TransferProgressWindow transfer;
  // Asked before File > Exit and closing the window exit; false keeps the program running.
  std::function<bool()> confirmExit;

 private:
  void Exit();
  void EditRadioParms(int radio);
  App& app_;
};

}  // namespace sv
