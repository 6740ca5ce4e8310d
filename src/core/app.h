#pragma once
// The application object: every record, table and variable the program shares, under the
// program's own names, and the core procedures that work on them. One instance per run; a test
// builds as many as it likes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/display.h"
#include "core/null_objects.h"
#include "core/records.h"
#include "core/services.h"
#include "platform/event_host.h"
#include "platform/forms/timer.h"

namespace sv {

class App {
 public:
  explicit App(EventHost& host);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  EventHost& host;

  // The layers above the core, wired in by the composition of the program. Each link is always
  // there: until a layer is wired, its null object stands in and does nothing.
  Display& display() const { return *display_; }
  RadioControl& radio() const { return *radio_; }
  EngineControl& engine() const { return *engine_; }
  BulkTransfer& bulk() const { return *bulk_; }
  ServiceDatabase& database() const { return *database_; }
  RunObserver& observer() const { return *observer_; }
  void SetDisplay(Display& d) { display_ = &d; }
  void SetRadio(RadioControl& r) { radio_ = &r; }
  void SetEngine(EngineControl& e) { engine_ = &e; }
  void SetBulk(BulkTransfer& b) { bulk_ = &b; }
  void SetDatabase(ServiceDatabase& d) { database_ = &d; }
  void SetObserver(RunObserver& o) { observer_ = &o; }
  // Back to the null objects (a test that takes a layer away again).
  void ClearDisplay() { display_ = &noDisplay_; }
  void ClearEngine() { engine_ = &noEngine_; }
  void ClearObserver() { observer_ = &noObserver_; }

  // --- the channel store ---
  std::array<MemoryChannel, kChannelCount> Channels{};
  std::array<ScanBank, kBankCount> ScanBanks{};
  std::array<SearchBank, kBankCount> SearchBanks{};
  std::array<RadioProfile, kRadioCount> Radios{};

  // --- requests and modes ---
  RequestCode Request = RequestCode::Manual;
  RequestCode BaseMode = RequestCode::Manual;  // Manual, Scan or Search
  std::int32_t WaitFlag = 0;
  RequestCode AfterFileRequest = RequestCode::Manual;
  // The request the loop's current step carries out (a Manual step, Scan ...): with Request it
  // tells an idle Manual step from a loop that has work waiting.
  RequestCode LoopRequest = RequestCode::Manual;
  // Every post of a request counts here. A step of the loop that began after post n has
  // carried out every request up to n, or seen it replaced by a later one: RequestsDone.
  std::uint64_t RequestsPosted = 0;
  std::uint64_t RequestsDone = 0;
  // RequestsPosted when the loop's present step began: a higher count means work is waiting.
  std::uint64_t StepRequests = 0;
  bool RequestWaiting() const { return RequestsPosted != StepRequests; }
  // Whether the radio answered the last request carried out (a request that needs no radio
  // counts as answered).
  bool LastRequestAnswered = true;

  // --- tuning state ---
  std::int32_t CurFreq = 0;
  std::uint8_t CurMode = 0;
  Flag CurAtt = kFalse;
  std::int16_t CurChannel = 0;
  std::int32_t StepValue = 1;
  Flag VfoSelect = kFalse;
  std::uint8_t SignalLevel = 0;
  std::int16_t SearchDirection = 1;
  std::int16_t CurBank = 0;
  std::int32_t SavedFreq = 0;
  std::int16_t SavedMode = 0;
  Flag SavedAtt = kFalse;
  std::int16_t SavedChannel = 0;
  std::int16_t SavedBank = 0;
  std::int32_t PendingFreq = 0;
  std::int16_t PendingMode = 0;
  Flag PendingAtt = kFalse;
  std::int16_t PendingChannel = 0;
  std::int32_t FreqWrapHigh = 999999999;
  std::int32_t FreqWrapLow = 0;

  // --- panels ---
  std::int16_t MemPanelChannel = 0;
  std::int16_t ScanPanelBank = 0;
  std::int16_t SearchPanelBank = 0;

  // --- options ---
  std::uint8_t UseStdFreqs = 0;
  std::uint8_t MemorySync = 0;
  Flag PriorityOn = kFalse;
  Flag BanksOn = kFalse;
  std::uint8_t SignalResume = 0;
  std::uint8_t LoggingOn = 0;
  std::uint8_t UseRadioMemory = 0;
  std::int16_t ScanSpeed = 0;
  std::int16_t PriorityChannel = 0;

  // --- timing (seconds) ---
  std::int32_t ResumeTime = 10;
  std::int32_t DelayTime = 2;
  std::int16_t PriorityTime = 10;
  std::int32_t ResumeCountdown = 0;
  std::int32_t DelayCountdown = 0;
  std::int16_t PriorityCountdown = 0;
  std::int32_t ChannelTime = 0;
  Flag PriorityActive = kFalse;
  Flag SkipSignal = kFalse;
  // Channels Scan passes by for the rest of this run; never written to a file.
  std::array<bool, kChannelCount> LockedOut{};

  // --- signal meter ---
  std::int16_t SignalThreshold = 0;

  // --- radio link and files ---
  std::int16_t CurRadio = 0;
  std::filesystem::path IniPath;
  std::string DbFileName = "FREQLIST.DBF";
  DateTime EpochDate;
  Flag CancelRequested = kFalse;
  std::int16_t SpectrumWidth = 0;
  std::int32_t SpectrumStart = 0;
  Flag SpectrumOpen = kFalse;
  std::int16_t EditRadio = 0;
  // The rigctld-compatible network port, "[ADDRESS:]PORT"; empty when it is off.
  std::string RigctldListen;

  // --- message log: line 0 is the newest ---
  std::array<std::string, 10> MessageLines{};

  // --- the main window's timers ---
  Timer Second_Timer;
  Timer Radio_Timer;

  RadioProfile& SelectedRadio() { return Radios[static_cast<std::size_t>(CurRadio & 7)]; }
  const RadioProfile& SelectedRadio() const { return Radios[static_cast<std::size_t>(CurRadio & 7)]; }
  Protocol SelectedProtocol() const { return SelectedRadio().Protocol; }

  // --- clearing ---
  void ClearChannel(int channel);
  void ClearScanBank(int bank);
  void ClearSearchBank(int bank);
  void ClearAll();
  void ResetTuningState();

  // The wrap rule of Search: above FreqWrapHigh becomes FreqWrapLow, then below FreqWrapLow
  // becomes FreqWrapHigh.
  std::int32_t WrapFreq(std::int64_t freq) const;

  // --- message log ---
  void LogMessage(const std::string& text);

  // --- configuration ---
  void ReadConfiguration();
  void WriteConfiguration();
  bool WriteIniValue(const std::string& section, const std::string& key, std::string value);
  // Set when the last WriteConfiguration could not write every key.
  bool ConfigurationWriteFailed = false;

  // --- requests ---
  // Posts a request for the loop, as every window and the network port do: it is carried out
  // after the step under way, never lost to it; a later post before then replaces it.
  void PostRequest(RequestCode code);

  // --- start-up, loop and exit ---
  void StartUp();  // the main window's load handler, up to the loop
  void Initialise();
  void RunRequestLoop();   // never returns
  void RunRequestStep();   // one pass of the loop; the loop repeats it
  [[noreturn]] void ExitProgram();

  // The signal meter's "off" action, the one way every part of the program drops a signal: while
  // a threshold is set it only clears the threshold; otherwise it drops the signal, and on a real
  // radio makes the reads give 0 until the engine leaves the channel.
  void SignalOff();

  // RadioTick: the radio timer's handler.
  void RadioTick() { ++WaitFlag; }

 private:
  void CarryOutRequest(RequestCode code);

  NoDisplay noDisplay_{CurRadio};
  NoRadio noRadio_;
  NoEngine noEngine_;
  NoBulkTransfer noBulk_;
  NoDatabase noDatabase_;
  NoRunObserver noObserver_;
  Display* display_ = &noDisplay_;
  RadioControl* radio_ = &noRadio_;
  EngineControl* engine_ = &noEngine_;
  BulkTransfer* bulk_ = &noBulk_;
  ServiceDatabase* database_ = &noDatabase_;
  RunObserver* observer_ = &noObserver_;
};

}  // namespace sv
