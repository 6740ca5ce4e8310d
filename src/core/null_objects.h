#pragma once
// What stands in for a layer the program has not been given: no windows, no radio, no engine, no
// bulk transfer, no service database, no one listening to the run. Each does nothing and answers
// as an absent part would, so no caller asks whether the part is there.

#include <cstdint>
#include <string>

#include "core/display.h"
#include "core/services.h"

namespace sv {

// Every part of the windows doing nothing. Its radio selector shows the radio already selected
// when it is given that radio (the App's own does), else the first.
class NoDisplay : public Display {
 public:
  NoDisplay() = default;
  explicit NoDisplay(const std::int16_t& curRadio) : curRadio_(&curRadio) {}

  void RefreshVfo() override {}
  void ShowChannelDigits() override {}
  void ShowStepDigits() override {}
  void RewriteVfo() override {}
  bool ModeListOpen() const override { return false; }
  void RefreshMemoryPanel() override {}
  void RefreshScanPanel() override {}
  void RefreshSearchPanel() override {}
  int ShownChannel() const override { return 0; }
  int ShownScanBank() const override { return 0; }
  int ShownSearchBank() const override { return 0; }
  void SetMemScroll(int) override {}
  void SetScanScroll(int) override {}
  void SetSrchScroll(int) override {}
  void FollowMemoryChannel(int) override {}
  void ShowResumeCountdown(long) override {}
  void ShowPriorityVisit(bool) override {}
  void RefreshMeter() override {}
  void SelectModeButton(RequestCode) override {}
  void ShowCurrentBank(int) override {}
  void EnableRadioControls(bool) override {}
  void SetBankBox(int) override {}
  void SetPriorityBox(int) override {}
  void SetResumeBox(int) override {}
  void UseMemory(MemorySource) override {}
  void SetPriorityChannelText(const std::string&) override {}
  void FillModulationLists() override {}
  void SetOptionBoxes() override {}
  void ShowMemoryButtonCaption() override {}
  void SetSpeedBar(int) override {}
  void FillRadioSelector() override {}
  void ShowSelectedRadio() override {}
  int RadioSelectorIndex() const override { return curRadio_ ? *curRadio_ : 0; }
  void RegisterDigitFont() override {}
  void RemoveDigitFont() override {}
  void ShowSplash(bool) override {}
  void ShowMainWindow() override {}
  void ShowMessageLog() override {}
  void MessageLogChanged() override {}
  void CloseSecondaryWindows() override {}
  void BeginTransfer(const std::string&, int) override {}
  void ShowTransferStep(int, int) override {}
  void EndTransfer() override {}
  void RedrawSpectrum() override {}
  void DrawSpectrumReading() override {}

 private:
  const std::int16_t* curRadio_ = nullptr;
};

// What a layer built without windows shows on: one instance, holding nothing.
inline NoDisplay& NoWindows() {
  static NoDisplay none;
  return none;
}

class NoRadio : public RadioControl {
 public:
  void TuneRadio() override {}
  void RecallRadioChannel() override {}
  void StoreRadioChannel() override {}
  void ReadRadioState() override {}
  void ReadRadioChannel() override {}
  void ReadRadioSignal() override {}
  void SelectRadioVfo() override {}
  void OpenRadioPort() override {}
  void ReceiveWait() override {}
};

class NoEngine : public EngineControl {
 public:
  void RunScan() override {}
  void RunSearch() override {}
  void HandleSignal() override {}
  void SecondTick() override {}
  void SelectMode(RequestCode) override {}
  void EndHeldHits() override {}
};

class NoBulkTransfer : public BulkTransfer {
 public:
  bool Available() const override { return false; }
  void LoadAllMemories() override {}
  void SetAllMemories() override {}
};

class NoDatabase : public ServiceDatabase {
 public:
  // With no database the name is kept as it was given.
  std::string LoadServiceDatabase(const std::string& fileName) override { return fileName; }
  std::string LookupService(std::int32_t) const override { return {}; }
};

class NoRunObserver : public RunObserver {
 public:
  void LogLineAdded(const std::string&) override {}
  void ConfigurationWritten() override {}
  void TransferProgressed(const std::string&) override {}
};

}  // namespace sv
