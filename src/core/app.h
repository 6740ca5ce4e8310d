#pragma once
// The application object: every record, table and variable the program shares, under the
// program's own names, and the core procedures that work on them. One instance per run; a test
// builds as many as it likes.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/alert_settings.h"
#include "core/codes.h"
#include "core/configuration_keys.h"
#include "core/display.h"
#include "core/mqtt_settings.h"
#include "core/null_objects.h"
#include "core/options.h"
#include "core/records.h"
#include "core/recording_settings.h"
#include "core/request_queue.h"
#include "core/services.h"
#include "core/store.h"
#include "core/tuning.h"
#include "core/web_settings.h"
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
  // there: until a layer is wired, its null object stands in and does nothing. Of the windows the
  // App keeps only the parts its own steps show on, for itself: every other layer is given its
  // parts where it is built.
  RadioControl& radio() const { return *radio_; }
  EngineControl& engine() const { return *engine_; }
  BulkTransfer& bulk() const { return *bulk_; }
  ServiceDatabase& database() const { return *database_; }
  RunObserver& observer() const { return *observer_; }
  void SetDisplay(Display& d) { views_ = Views(d); }
  void SetRadio(RadioControl& r) { radio_ = &r; }
  void SetEngine(EngineControl& e) { engine_ = &e; }
  void SetBulk(BulkTransfer& b) { bulk_ = &b; }
  void SetDatabase(ServiceDatabase& d) { database_ = &d; }
  void SetObserver(RunObserver& o) { observer_ = &o; }
  // Back to the null objects (a test that takes a layer away again).
  void ClearDisplay() { views_ = Views(noDisplay_); }
  void ClearEngine() { engine_ = &noEngine_; }
  void ClearObserver() { observer_ = &noObserver_; }

  // --- the channel store and the radio profiles ---
  ChannelStore Store;
  std::array<RadioProfile, kRadioCount> Radios{};
  std::int16_t CurRadio = 0;  // the profile in use, 0..7

  // --- requests and the request loop ---
  RequestQueue Queue;

  // --- tuning: now, and what a scan or a transfer returns to (a posted tune's is the queue's) ---
  Tuning Cur;
  Tuning Saved;
  // The step at start and after a clear: one 10 Hz step.
  static constexpr std::int32_t kFirstStep = 1;
  std::int32_t StepValue = kFirstStep;
  Flag VfoSelect = kFalse;
  // The host's monotonic clock when the last tune or recall was carried out.
  std::chrono::milliseconds TunedAt{0};

  // --- where Scan and Search stand ---
  std::int16_t CurBank = 0;
  std::int16_t SavedBank = 0;
  std::int16_t SearchDirection = 1;
  std::int32_t FreqWrapHigh = 999999999;
  std::int32_t FreqWrapLow = 0;

  // --- the signal ---
  std::uint8_t SignalLevel = 0;
  std::int16_t SignalThreshold = 0;
  Flag SkipSignal = kFalse;
  // Set while the engine listens on the priority channel; the meter's lock-out button reads it.
  Flag PriorityActive = kFalse;
  // Channels Scan passes by for the rest of this run; never written to a file.
  std::array<bool, kChannelCount> LockedOut{};

  // --- options, kept in the configuration ---
  OptionSet Options;
  // The rigctld-compatible network port, "[ADDRESS:]PORT"; empty when it is off.
  std::string RigctldListen;
  // Each hit's sound: the [Recording] section.
  RecordingSettings Recording;
  // Alert rules ([Alerts]), the MQTT broker ([MQTT], read only) and the web page ([Web], read only).
  AlertSettings Alerts;
  MqttSettings Mqtt;
  WebSettings Web;

  // --- the spectrum plot ---
  std::int16_t SpectrumWidth = 0;
  std::int32_t SpectrumStart = 0;
  Flag SpectrumOpen = kFalse;

  // --- files ---
  std::filesystem::path IniPath;
  std::string DbFileName = "FREQLIST.DBF";
  DateTime EpochDate;
  // The status window's Cancel, which a long sort looks at.
  Flag CancelRequested = kFalse;

  // --- message log: line 0 is the newest ---
  std::array<std::string, 10> MessageLines{};

  // --- the main window's timers ---
  Timer Second_Timer;
  Timer Radio_Timer;

  RadioProfile& SelectedRadio() { return Radios[static_cast<std::size_t>(CurRadio & 7)]; }
  const RadioProfile& SelectedRadio() const { return Radios[static_cast<std::size_t>(CurRadio & 7)]; }
  Protocol SelectedProtocol() const { return SelectedRadio().Protocol; }

  // --- clearing ---
  // The requests and tunings as a start or a clear of everything leaves them.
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
  // Every key of the file, bound to the fields of this application: the radio sections, GLOBALS,
  // [Recording], [Alerts], [MQTT] and [Web], then the rows of each part added below, in the order
  // added.
  std::vector<ConfigKey> ConfigurationKeys();
  // A part with settings of its own (a section of its own, after GLOBALS) gives its rows here,
  // before the start-up reads the file; its rows are read and written with the program's own.
  void AddConfigurationKeys(std::function<std::vector<ConfigKey>()> rows) { configurationParts_.push_back(std::move(rows)); }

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
  void RadioTick() { ++Queue.WaitFlag; }

 private:
  void CarryOutRequest(RequestCode code);

  std::vector<std::function<std::vector<ConfigKey>()>> configurationParts_;

  // What start-up, the loop, the log and exit show on.
  struct Views {
    explicit Views(Display& d) : tuning(&d), panels(&d), modes(&d), meter(&d), startup(&d), selector(&d), log(&d) {}
    TuningView* tuning;
    PanelView* panels;
    ModeButtons* modes;
    MeterView* meter;
    StartupSteps* startup;
    RadioSelector* selector;
    MessageLogFeed* log;
  };

  NoDisplay noDisplay_{CurRadio};
  Views views_{noDisplay_};
  NoRadio noRadio_;
  NoEngine noEngine_;
  NoBulkTransfer noBulk_;
  NoDatabase noDatabase_;
  NoRunObserver noObserver_;
  RadioControl* radio_ = &noRadio_;
  EngineControl* engine_ = &noEngine_;
  BulkTransfer* bulk_ = &noBulk_;
  ServiceDatabase* database_ = &noDatabase_;
  RunObserver* observer_ = &noObserver_;
};

}  // namespace sv
