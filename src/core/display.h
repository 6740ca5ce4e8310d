#pragma once
// What the store, the radio link, the engine and the file code may ask of the windows. Declared
// here, implemented by the window models; tests give a real model or a small fake.

#include <string>

#include "core/codes.h"

namespace sv {

class Display {
 public:
  virtual ~Display() = default;

  // VFO panel
  virtual void RefreshVfo() = 0;
  virtual void ShowChannelDigits() = 0;
  virtual void ShowStepDigits() = 0;
  // Refreshes the VFO panel rewriting every digit, whatever the panel believes it shows.
  virtual void RewriteVfo() = 0;
  // A modulation list is dropped down: the Manual step leaves the radio unpolled meanwhile.
  virtual bool ModeListOpen() const = 0;

  // Memory, scan and search panels; the scroll setters bring a record on show and run the
  // scroll bars' change handlers as a user's scroll would.
  virtual void RefreshMemoryPanel() = 0;
  virtual void RefreshScanPanel() = 0;
  virtual void RefreshSearchPanel() = 0;
  virtual void SetMemScroll(int channel) = 0;
  virtual void SetScanScroll(int bank) = 0;
  virtual void SetSrchScroll(int bank) = 0;
  // "Time To Resume", formatted "000".
  virtual void ShowResumeCountdown(long seconds) = 0;
  // The priority channel entry box turns red during a priority visit.
  virtual void ShowPriorityVisit(bool active) = 0;

  // Signal meter: redraws the cells when the level or the threshold changed.
  virtual void RefreshMeter() = 0;

  // Operations and options
  virtual void SelectModeButton(RequestCode mode) = 0;
  // "Current Bank", formatted "00"; Scan and Search show the bank they are on.
  virtual void ShowCurrentBank(int bank) = 0;
  // "Load All", "Set All", the memory button and the VFO button.
  virtual void EnableRadioControls(bool enabled) = 0;

  // The option boxes, the memory button and the priority channel box as the frequency-file
  // commands drive them: each change goes through the control, so its own handler does the work
  // exactly as a user's click would.
  virtual void SetBankBox(int value) = 0;
  virtual void SetPriorityBox(int value) = 0;
  virtual void SetResumeBox(int value) = 0;
  virtual std::string MemoryButtonCaption() const = 0;
  virtual void ClickMemoryButton() = 0;
  virtual void SetPriorityChannelText(const std::string& text) = 0;

  // Start-up steps that set up the main window's controls.
  virtual void FillModulationLists() = 0;
  virtual void SetOptionBoxes() = 0;
  virtual void ShowMemoryButtonCaption() = 0;
  virtual void SetSpeedBar(int value) = 0;
  virtual void FillRadioSelector() = 0;
  virtual void ShowSelectedRadio() = 0;
  // The list index of the main window's radio selector (the change-radio request takes it).
  virtual int RadioSelectorIndex() const = 0;
  // The digit face: registered at start, removed at exit.
  virtual void RegisterDigitFont() = 0;
  virtual void RemoveDigitFont() = 0;

  // Windows shown during start-up and closed at exit.
  virtual void ShowSplash(bool visible) = 0;
  virtual void ShowMainWindow() = 0;
  virtual void ShowMessageLog() = 0;
  virtual void MessageLogChanged() = 0;
  virtual void CloseSecondaryWindows() = 0;

  // Load All and Set All: a transfer of `total` channels begins, has done `done` of them (the
  // last one `channel`), and ends, done or stopped.
  virtual void BeginTransfer(const std::string& what, int total) = 0;
  virtual void ShowTransferStep(int done, int channel) = 0;
  virtual void EndTransfer() = 0;

  // Spectrum display
  virtual void RedrawSpectrum() = 0;
  virtual void DrawSpectrumReading() = 0;
};

}  // namespace sv
