#pragma once
// The option boxes, memory button and priority channel box of the main window, as the
// frequency-file commands drive them: each change goes through the control, so its own click or
// change handler does the work, exactly as a user's click would.

#include "files/file_context.h"
#include "platform/file_dialog.h"
#include "ui/main_window.h"

namespace sv {

class WindowOptionControls : public OptionControls {
 public:
  explicit WindowOptionControls(MainWindow& window) : window_(window) {}
  void SetBankBox(int value) override { window_.operations.BankChk.SetValue(value); }
  void SetPriorityBox(int value) override { window_.operations.PrioChk.SetValue(value); }
  void SetResumeBox(int value) override { window_.operations.RsmChk.SetValue(value); }
  std::string MemoryButtonCaption() const override { return window_.vfo.MemBut.Caption(); }
  // The button's action itself: the file commands switch the memory source also while the button
  // is disabled (OPTO radios), where a click of the user's would do nothing.
  void ClickMemoryButton() override {
    if (window_.vfo.MemBut.onClick) window_.vfo.MemBut.onClick();
  }
  void SetPriorityChannelText(const std::string& text) override { window_.operations.PriorityEntry.SetText(text); }

 private:
  MainWindow& window_;
};

// Where there is no one to ask, a file dialog that is always cancelled.
class NoFileDialog : public FileDialog {
 public:
  bool ShowOpen() override { return false; }
  bool ShowSave() override { return false; }
};

}  // namespace sv
