#pragma once
// The steps of start-up that set up the main window's controls and show its windows, and the
// steps of exit that close them.

namespace sv {

class StartupSteps {
 public:
  virtual ~StartupSteps() = default;

  virtual void FillModulationLists() = 0;
  virtual void SetOptionBoxes() = 0;
  virtual void ShowMemoryButtonCaption() = 0;
  virtual void SetSpeedBar(int value) = 0;
  // The digit face: registered at start, removed at exit.
  virtual void RegisterDigitFont() = 0;
  virtual void RemoveDigitFont() = 0;

  virtual void ShowSplash(bool visible) = 0;
  virtual void ShowMainWindow() = 0;
  virtual void ShowMessageLog() = 0;
  virtual void CloseSecondaryWindows() = 0;
};

}  // namespace sv
