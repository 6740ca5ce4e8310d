#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/app.h"
#include "platform/paths.h"

namespace sv {

void App::StartUp() {
  if (display) display->ShowSplash(true);
  Initialise();
  if (display) {
    display->ShowMainWindow();
    display->ShowStepDigits();
  }
  // One more than the frequency, so the next refresh redraws every digit.
  ShownFreqText = std::to_string(static_cast<long long>(CurFreq) + 1);
  if (display) {
    display->RefreshVfo();
    display->ShowChannelDigits();
    display->RefreshMemoryPanel();
    display->ShowMessageLog();
    display->ShowSplash(false);
  }
}

void App::Initialise() {
  if (IniPath.empty()) IniPath = DefaultIniPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));

  FreqWrapLow = 0;
  FreqWrapHigh = 999999999;
  ScanSpeed = 0;
  SignalThreshold = 0;
  BanksOn = kFalse;
  CurBank = 0;
  ScanPanelBank = 0;
  SearchPanelBank = 0;
  CurRadio = 0;
  ShownFreqText = "000000000";
  PriorityOn = kFalse;
  PriorityChannel = 0;
  Aor3000Bank = -1;
  SkipSignal = kFalse;
  RadioSilent = kFalse;
  DbFileName = "FREQLIST.DBF";
  SearchDirection = 1;
  PriorityActive = kFalse;
  EntryGuard = kFalse;
  ModeListOpen = kFalse;
  SpectrumOpen = kFalse;
  VfoRefreshing = kFalse;
  FileDepth = 0;
  SpectrumWidth = 0;
  SpectrumStart = 0;

  ClearAll();
  ResetTuningState();

  EpochDate = sv::EpochDate();

  ResumeTime = 10;
  DelayTime = 2;
  PriorityTime = 10;

  Second_Timer.onTimer = [this] {
    if (engine) engine->SecondTick();
  };
  Second_Timer.SetInterval(std::chrono::milliseconds{1000});
  Second_Timer.Start();

  RxBuffer.clear();
  if (display) display->FillModulationLists();

  for (RadioProfile& r : Radios) r = RadioProfile{};
  ReadConfiguration();

  if (display) {
    display->SetOptionBoxes();
    display->ShowMemoryButtonCaption();
    display->SetSpeedBar(ScanSpeed);
    display->RegisterDigitFont();
    display->FillRadioSelector();
  }
  if (radio) radio->OpenRadioPort();
  if (database) DbFileName = database->LoadServiceDatabase(DbFileName);
}

void App::RunRequestLoop() {
  for (;;) RunRequestStep();
}

void App::RunRequestStep() {
  const int code = Request;
  if (code == 0) {
    if (SelectedRadio().Protocol > 0 && ModeListOpen == kFalse && radio) radio->ReadRadioState();
    if (display) {
      display->RefreshVfo();
      display->ShowChannelDigits();
    }
    if (engine) engine->HandleSignal();
    BaseMode = 0;
    SavedFreq = CurFreq;
    SavedMode = CurMode;
    SavedAtt = CurAtt;
    SavedChannel = CurChannel;
  } else if (code == 1 || code == 2) {
    if (engine) {
      host.SetScanning(true);
      if (code == 1)
        engine->RunScan();
      else
        engine->RunSearch();
      host.SetScanning(false);
    }
  } else if (code >= 3 && code <= 10) {
    CarryOutRequest(code);
    const int mode = code == 5 ? 0 : BaseMode;
    if (display) display->SelectModeButton(mode);
    Request = BaseMode;
  }
  WaitFlag = 1;
  host.Yield();
}

void App::CarryOutRequest(int code) {
  auto restoreSaved = [this] {
    CurFreq = SavedFreq;
    CurMode = static_cast<std::uint8_t>(SavedMode);
    CurAtt = SavedAtt;
    CurChannel = SavedChannel;
  };
  switch (code) {
    case 3:
      if (bulk) bulk->LoadAllMemories();
      restoreSaved();
      break;
    case 4:
      if (bulk) bulk->SetAllMemories();
      restoreSaved();
      break;
    case 5:
      WaitFlag = 1;
      if (display) CurRadio = static_cast<std::int16_t>(display->RadioSelectorIndex() & 7);
      if (radio) radio->OpenRadioPort();
      if (display) display->ShowSelectedRadio();
      break;
    case 6:
      if (radio) radio->StoreRadioChannel();
      break;
    case 7:
      if (radio) radio->ReadRadioChannel();
      break;
    case 8:
      CurFreq = PendingFreq;
      CurMode = static_cast<std::uint8_t>(PendingMode);
      CurAtt = PendingAtt;
      SavedFreq = CurFreq;
      SavedMode = CurMode;
      SavedAtt = CurAtt;
      if (radio) radio->TuneRadio();
      break;
    case 9:
      CurChannel = PendingChannel;
      if (display) display->ShowChannelDigits();
      if (UseRadioMemory != 0) {
        if (radio) radio->RecallRadioChannel();
      } else {
        const MemoryChannel& ch = Channels[static_cast<std::size_t>(CurChannel)];
        CurFreq = ch.Freq;
        CurMode = ch.Mode;
        CurAtt = ch.Att;
        if (radio) radio->TuneRadio();
      }
      break;
    case 10:
      if (radio) radio->SelectRadioVfo();
      break;
    default:
      break;
  }
}

void App::ExitProgram() {
  if (engine) engine->EndHeldHits();
  WriteConfiguration();
  if (ConfigurationWriteFailed)
    std::fprintf(stderr, "Sorvanta: the configuration could not be written to %s\n", IniPath.c_str());
  if (afterConfigurationWritten) afterConfigurationWritten();
  if (display) {
    display->CloseSecondaryWindows();
    display->RemoveDigitFont();
  }
  host.EndProgram(0);
  __builtin_unreachable();
}

}  // namespace sv
