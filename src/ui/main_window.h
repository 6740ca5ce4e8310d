#pragma once
// The main window "Sorvanta for Windows" as a presentation model: its panels, meter, operations,
// menus and the two small windows it owns (message log and About box). It is the program's
// Display.

#include <functional>
#include <string_view>

#include "core/app.h"
#include "core/display.h"
#include "platform/forms/forms.h"
#include "ui/about_box.h"
#include "ui/digit_font.h"
#include "ui/main_menu.h"
#include "ui/memory_panel.h"
#include "ui/message_log_window.h"
#include "ui/global_parms_dialog.h"
#include "ui/operations_panel.h"
#include "ui/radio_parms_dialog.h"
#include "ui/scan_panel.h"
#include "ui/search_panel.h"
#include "ui/signal_meter.h"
#include "ui/spectrum_window.h"
#include "ui/vfo_panel.h"

namespace sv {

class MainWindow : public Display {
 public:
  explicit MainWindow(App& app);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Set by the composition: the scanning engine's SelectMode, and the exit sequence.
  std::function<void(int)> selectMode;
  std::function<void()> exitProgram;

  MenuItem* FindMenu(std::string_view name) { return menu.Find(name); }
  // "Current Bank", formatted "00"; Scan and Search show the bank they are on.
  void ShowCurrentBank(int bank) { operations.ShowCurrentBank(bank); }

  // --- Display ---
  void RefreshVfo() override { vfo.RefreshVfo(); }
  void ShowChannelDigits() override { vfo.ShowChannelDigits(); }
  void ShowStepDigits() override { vfo.ShowStepDigits(); }
  void RefreshMemoryPanel() override { memory.RefreshMemoryPanel(); }
  void RefreshScanPanel() override { scan.RefreshScanPanel(); }
  void RefreshSearchPanel() override { search.RefreshSearchPanel(); }
  void SetMemScroll(int channel) override { memory.MemScroll.SetValue(channel); }
  void SetScanScroll(int bank) override { scan.ScanScroll.SetValue(bank); }
  void SetSrchScroll(int bank) override { search.SrchScroll.SetValue(bank); }
  void ShowResumeCountdown(long seconds) override { operations.ShowResumeCountdown(seconds); }
  void ShowPriorityVisit(bool active) override { operations.ShowPriorityVisit(active); }
  void RefreshMeter() override { meter.RefreshMeter(); }
  void SelectModeButton(int index) override;
  void EnableRadioControls(bool enabled) override;
  void FillModulationLists() override;
  void SetOptionBoxes() override { operations.SetOptionBoxes(); }
  void ShowMemoryButtonCaption() override { vfo.ShowMemoryButtonCaption(); }
  void SetSpeedBar(int value) override { operations.SetSpeedBar(value); }
  void FillRadioSelector() override { operations.FillRadioSelector(); }
  void ShowSelectedRadio() override { operations.ShowSelectedRadio(); }
  int RadioSelectorIndex() const override { return operations.RadioSelCmb.ListIndex(); }
  void RegisterDigitFont() override { digitFont.SetRegistered(true); }
  void RemoveDigitFont() override { digitFont.SetRegistered(false); }
  void ShowSplash(bool visible) override { about.window.SetVisible(visible); }
  void ShowMainWindow() override { window.Show(); }
  void ShowMessageLog() override;
  void MessageLogChanged() override { messageLog.Draw(app_.MessageLines); }
  void CloseSecondaryWindows() override;
  void RedrawSpectrum() override { spectrum.RedrawSpectrum(); }
  // The meter's reading: red while a signal is present, else the level just ended as a green trace.
  void DrawSpectrumReading() override;

  Window window{"Main"};
  MainMenu menu;
  MemoryPanel memory;
  ScanPanel scan;
  SearchPanel search;
  VfoPanel vfo;
  SignalMeter meter;
  OperationsPanel operations;
  AboutBox about;
  MessageLogWindow messageLog;
  DigitFont digitFont;
  SpectrumWindow spectrum;
  RadioParmsDialog radioParms;
  GlobalParmsDialog globalParms;

 private:
  void Exit();
  void EditRadioParms(int radio);
  App& app_;
};

}  // namespace sv
