#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/app.h"
#include "platform/file_kind.h"
#include "platform/paths.h"

namespace sv {

void App::StartUp() {
  views_.startup->ShowSplash(true);
  Initialise();
  views_.startup->ShowMainWindow();
  views_.tuning->ShowStepDigits();
  views_.tuning->RewriteVfo();
  views_.tuning->ShowChannelDigits();
  views_.panels->RefreshMemoryPanel();
  views_.startup->ShowMessageLog();
  views_.startup->ShowSplash(false);
}

void App::Initialise() {
  if (IniPath.empty()) IniPath = DefaultIniPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));

  // Everything else starts as the members are initialised; the store and the tuning start as a
  // clear leaves them.
  Store.ClearAll();
  ResetTuningState();

  EpochDate = sv::EpochDate();

  Second_Timer.onTimer = [this] { engine().SecondTick(); };
  Second_Timer.SetInterval(std::chrono::milliseconds{1000});
  Second_Timer.Start();

  views_.startup->FillModulationLists();

  ReadConfiguration();

  views_.startup->SetOptionBoxes();
  views_.startup->ShowMemoryButtonCaption();
  views_.startup->SetSpeedBar(Options.ScanSpeed);
  views_.startup->RegisterDigitFont();
  views_.selector->FillRadioSelector();
  radio().OpenRadioPort();
  DbFileName = database().LoadServiceDatabase(DbFileName);
}

void App::RunRequestLoop() {
  for (;;) RunRequestStep();
}

void App::RunRequestStep() {
  const RequestStep step = Queue.BeginStep();
  const RequestCode code = step.code;
  // The operations are carried out once they run; the rest when their exchange is over.
  if (code == RequestCode::Manual || code == RequestCode::Scan || code == RequestCode::Search)
    step.Settle(RequestOutcome::Answered);
  switch (code) {
    case RequestCode::Manual:
      if (SelectedProtocol() != Protocol::Local && !views_.tuning->ModeListOpen()) radio().ReadRadioState();
      views_.tuning->RefreshVfo();
      views_.tuning->ShowChannelDigits();
      engine().HandleSignal();
      Queue.BaseMode = RequestCode::Manual;
      Saved = Cur;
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
      step.Settle(Queue.LastRequestAnswered ? RequestOutcome::Answered : RequestOutcome::NotAnswered);
      views_.modes->SelectModeButton(code == RequestCode::ChangeRadio ? RequestCode::Manual : Queue.BaseMode);
      // A request posted while this one talked to the radio is the next step's work.
      if (Queue.RequestsPosted == step.posted) Queue.Request = Queue.BaseMode;
      break;
  }
  Queue.EndStep(step);
  host.Yield();
}

void App::CarryOutRequest(RequestCode code) {
  Queue.LastRequestAnswered = true;
  const auto radioAnswered = [this] { Queue.LastRequestAnswered = radio().LastAnswered(); };
  switch (code) {
    case RequestCode::LoadAll:
      bulk().LoadAllMemories();
      Cur = Saved;
      break;
    case RequestCode::SetAll:
      bulk().SetAllMemories();
      Cur = Saved;
      break;
    case RequestCode::ChangeRadio:
      Queue.WaitFlag = 1;
      CurRadio = static_cast<std::int16_t>(views_.selector->RadioSelectorIndex() & 7);
      radio().OpenRadioPort();
      views_.selector->ShowSelectedRadio();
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
      Cur.Freq = Queue.Pending.Freq;
      Cur.Mode = Queue.Pending.Mode;
      Cur.Att = Queue.Pending.Att;
      Saved.Freq = Cur.Freq;
      Saved.Mode = Cur.Mode;
      Saved.Att = Cur.Att;
      radio().TuneRadio();
      radioAnswered();
      break;
    case RequestCode::RecallChannel:
      Cur.Channel = Queue.Pending.Channel;
      views_.tuning->ShowChannelDigits();
      if (Options.UseRadioMemory != 0) {
        radio().RecallRadioChannel();
        radioAnswered();
      } else {
        const MemoryChannel& ch = Store.Channels[static_cast<std::size_t>(Cur.Channel)];
        Cur.Freq = ch.Freq;
        Cur.Mode = ch.Mode;
        Cur.Att = ch.Att;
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
  if (ConfigurationWriteFailed) {
    const std::string problem = WriteTargetProblem(IniPath);
    std::fprintf(stderr, "Sorvanta: the configuration could not be written to %s%s\n", IniPath.c_str(),
                 problem.empty() ? "" : (" (" + problem + ")").c_str());
  }
  observer().ConfigurationWritten();
  views_.startup->CloseSecondaryWindows();
  views_.startup->RemoveDigitFont();
  host.EndProgram(0);
  __builtin_unreachable();
}

}  // namespace sv
