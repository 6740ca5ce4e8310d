#pragma once
// Every part of the windows, only recording what was asked of it, for tests of the layers below
// them. The panels show the channel and banks a test puts in memPanelChannel and the rest.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/display.h"

namespace sv::testing {

class FakeDisplay : public Display {
 public:
  std::vector<std::string> calls;
  int radioSelectorIndex = 0;
  std::vector<int> modeButtonsSelected;
  std::vector<int> memScrolls;
  std::vector<long> resumeShown;
  std::vector<std::string> bankLabels;  // "Current Bank" as the window would show it
  bool modeListOpen = false;
  int memPanelChannel = 0;
  int scanPanelBank = 0;
  int searchPanelBank = 0;
  MemorySource memorySource = MemorySource::Computer;

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }

  void RefreshVfo() override { calls.push_back("RefreshVfo"); }
  void ShowChannelDigits() override { calls.push_back("ShowChannelDigits"); }
  void ShowStepDigits() override { calls.push_back("ShowStepDigits"); }
  void RewriteVfo() override { calls.push_back("RewriteVfo"); }
  bool ModeListOpen() const override { return modeListOpen; }
  void RefreshMemoryPanel() override { calls.push_back("RefreshMemoryPanel"); }
  void RefreshScanPanel() override { calls.push_back("RefreshScanPanel"); }
  void RefreshSearchPanel() override { calls.push_back("RefreshSearchPanel"); }
  int ShownChannel() const override { return memPanelChannel; }
  int ShownScanBank() const override { return scanPanelBank; }
  int ShownSearchBank() const override { return searchPanelBank; }
  void SetMemScroll(int channel) override {
    calls.push_back("SetMemScroll");
    memScrolls.push_back(channel);
  }
  void SetScanScroll(int) override { calls.push_back("SetScanScroll"); }
  void SetSrchScroll(int) override { calls.push_back("SetSrchScroll"); }
  // As the memory panel does: the channel is the one shown, then scrolled to.
  void FollowMemoryChannel(int channel) override {
    memPanelChannel = channel;
    SetMemScroll(channel);
  }
  void ShowResumeCountdown(long seconds) override {
    calls.push_back("ShowResumeCountdown");
    resumeShown.push_back(seconds);
  }
  void ShowPriorityVisit(bool active) override { calls.push_back(active ? "PriorityOn" : "PriorityOff"); }
  void RefreshMeter() override { calls.push_back("RefreshMeter"); }
  void SelectModeButton(RequestCode mode) override {
    calls.push_back("SelectModeButton");
    modeButtonsSelected.push_back(ToInt(mode));
  }
  void ShowCurrentBank(int bank) override {
    calls.push_back("ShowCurrentBank");
    bankLabels.push_back(fmt::format("{:02d}", bank));
  }
  void SetBankBox(int value) override { calls.push_back("SetBankBox " + std::to_string(value)); }
  void SetPriorityBox(int value) override { calls.push_back("SetPriorityBox " + std::to_string(value)); }
  void SetResumeBox(int value) override { calls.push_back("SetResumeBox " + std::to_string(value)); }
  // As the memory button's action does: a switch only to the source not in use.
  void UseMemory(MemorySource source) override {
    if (source == memorySource) return;
    calls.push_back("ClickMemoryButton");
    memorySource = source;
  }
  void SetPriorityChannelText(const std::string& text) override { calls.push_back("SetPriorityChannelText " + text); }
  void EnableRadioControls(bool enabled) override { calls.push_back(enabled ? "EnableRadio" : "DisableRadio"); }
  void FillModulationLists() override { calls.push_back("FillModulationLists"); }
  void SetOptionBoxes() override { calls.push_back("SetOptionBoxes"); }
  void ShowMemoryButtonCaption() override { calls.push_back("ShowMemoryButtonCaption"); }
  void SetSpeedBar(int) override { calls.push_back("SetSpeedBar"); }
  void FillRadioSelector() override { calls.push_back("FillRadioSelector"); }
  void ShowSelectedRadio() override { calls.push_back("ShowSelectedRadio"); }
  int RadioSelectorIndex() const override { return radioSelectorIndex; }
  void RegisterDigitFont() override { calls.push_back("RegisterDigitFont"); }
  void RemoveDigitFont() override { calls.push_back("RemoveDigitFont"); }
  void ShowSplash(bool visible) override { calls.push_back(visible ? "SplashOn" : "SplashOff"); }
  void ShowMainWindow() override { calls.push_back("ShowMainWindow"); }
  void ShowMessageLog() override { calls.push_back("ShowMessageLog"); }
  void MessageLogChanged() override { calls.push_back("MessageLogChanged"); }
  void CloseSecondaryWindows() override { calls.push_back("CloseSecondaryWindows"); }
  void BeginTransfer(const std::string& what, int total) override {
    calls.push_back("BeginTransfer " + what + " " + std::to_string(total));
  }
  void ShowTransferStep(int done, int channel) override {
    calls.push_back("ShowTransferStep " + std::to_string(done) + " " + std::to_string(channel));
  }
  void EndTransfer() override { calls.push_back("EndTransfer"); }
  void RedrawSpectrum() override { calls.push_back("RedrawSpectrum"); }
  void DrawSpectrumReading() override { calls.push_back("DrawSpectrumReading"); }
};

}  // namespace sv::testing
