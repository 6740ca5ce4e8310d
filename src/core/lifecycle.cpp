#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/app.h"
#include "platform/paths.h"

namespace sv {

void App::StartUp() {
  display().ShowSplash(true);
  Initialise();
  display().ShowMainWindow();
  display().ShowStepDigits();
  display().RewriteVfo();
  display().ShowChannelDigits();
  display().RefreshMemoryPanel();
  display().ShowMessageLog();
  display().ShowSplash(false);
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
  PriorityOn = kFalse;
  PriorityChannel = 0;
  SkipSignal = kFalse;
  DbFileName = "FREQLIST.DBF";
  SearchDirection = 1;
  PriorityActive = kFalse;
  SpectrumOpen = kFalse;
  SpectrumWidth = 0;
  SpectrumStart = 0;

  ClearAll();
  ResetTuningState();

  EpochDate = sv::EpochDate();

  ResumeTime = 10;
  DelayTime = 2;
  PriorityTime = 10;

  Second_Timer.onTimer = [this] { engine().SecondTick(); };
  Second_Timer.SetInterval(std::chrono::milliseconds{1000});
  Second_Timer.Start();

  display().FillModulationLists();

  for (RadioProfile& r : Radios) r = RadioProfile{};
  ReadConfiguration();

  display().SetOptionBoxes();
  display().ShowMemoryButtonCaption();
  display().SetSpeedBar(ScanSpeed);
  display().RegisterDigitFont();
  display().FillRadioSelector();
  radio().OpenRadioPort();
  DbFileName = database().LoadServiceDatabase(DbFileName);
}

void App::RunRequestLoop() {
  for (;;) RunRequestStep();
}

void App::PostRequest(RequestCode code) {
  Request = code;
  ++RequestsPosted;
}

void App::RunRequestStep() {
  const RequestCode code = Request;
  const std::uint64_t posted = RequestsPosted;
  StepRequests = posted;
  LoopRequest = code;
  switch (code) {
    case RequestCode::Manual:
      if (SelectedProtocol() != Protocol::Local && !display().ModeListOpen()) radio().ReadRadioState();
      display().RefreshVfo();
      display().ShowChannelDigits();
      engine().HandleSignal();
      BaseMode = RequestCode::Manual;
      SavedFreq = CurFreq;
      SavedMode = CurMode;
      SavedAtt = CurAtt;
      SavedChannel = CurChannel;
      break;
    case RequestCode::Scan:
    case RequestCode::Search:
      host.SetScanning(true);
      if (code == RequestCode::Scan)
        engine().RunScan();
      else
        engine().RunSearch();
      host.SetScanning(false);
      break;
    default:
      // A code no one posts is left alone, as it always was.
      if (ToInt(code) < ToInt(RequestCode::LoadAll) || ToInt(code) > ToInt(RequestCode::SwitchVfo)) break;
      CarryOutRequest(code);
      display().SelectModeButton(code == RequestCode::ChangeRadio ? RequestCode::Manual : BaseMode);
      // A request posted while this one talked to the radio is the next step's work.
      if (RequestsPosted == posted) Request = BaseMode;
      break;
  }
  RequestsDone = posted;
  WaitFlag = 1;
  host.Yield();
}

void App::CarryOutRequest(RequestCode code) {
  auto restoreSaved = [this] {
    CurFreq = SavedFreq;
    CurMode = static_cast<std::uint8_t>(SavedMode);
    CurAtt = SavedAtt;
    CurChannel = SavedChannel;
  };
  LastRequestAnswered = true;
  const auto radioAnswered = [this] { LastRequestAnswered = radio().LastAnswered(); };
  switch (code) {
    case RequestCode::LoadAll:
      bulk().LoadAllMemories();
      restoreSaved();
      break;
    case RequestCode::SetAll:
      bulk().SetAllMemories();
      restoreSaved();
      break;
    case RequestCode::ChangeRadio:
      WaitFlag = 1;
      CurRadio = static_cast<std::int16_t>(display().RadioSelectorIndex() & 7);
      radio().OpenRadioPort();
      display().ShowSelectedRadio();
      break;
    case RequestCode::VfoToMemory:
      radio().StoreRadioChannel();
      radioAnswered();
      break;
    case RequestCode::MemoryToVfo:
      radio().ReadRadioChannel();
      radioAnswered();
      break;
    case RequestCode::Tune:
      CurFreq = PendingFreq;
      CurMode = static_cast<std::uint8_t>(PendingMode);
      CurAtt = PendingAtt;
      SavedFreq = CurFreq;
      SavedMode = CurMode;
      SavedAtt = CurAtt;
      radio().TuneRadio();
      radioAnswered();
      break;
    case RequestCode::RecallChannel:
      CurChannel = PendingChannel;
      display().ShowChannelDigits();
      if (UseRadioMemory != 0) {
        radio().RecallRadioChannel();
        radioAnswered();
      } else {
        const MemoryChannel& ch = Channels[static_cast<std::size_t>(CurChannel)];
        CurFreq = ch.Freq;
        CurMode = ch.Mode;
        CurAtt = ch.Att;
        radio().TuneRadio();
        radioAnswered();
      }
      break;
    case RequestCode::SwitchVfo:
      radio().SelectRadioVfo();
      radioAnswered();
      break;
    default:
      break;
  }
}

void App::ExitProgram() {
  engine().EndHeldHits();
  WriteConfiguration();
  if (ConfigurationWriteFailed)
    std::fprintf(stderr, "Sorvanta: the configuration could not be written to %s\n", IniPath.c_str());
  observer().ConfigurationWritten();
  display().CloseSecondaryWindows();
  display().RemoveDigitFont();
  host.EndProgram(0);
  __builtin_unreachable();
}

}  // namespace sv
