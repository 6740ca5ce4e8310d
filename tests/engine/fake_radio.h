#pragma once
// A radio link for engine tests: records every operation and answers signal reads from a script
// that looks at what the radio is tuned to and at the virtual clock. Reads go through the real
// dispatch's filter (skip, threshold, limit 11), and the receive wait yields as the
// real one does, so virtual time passes while the engine listens.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/heard_signal.h"
#include "core/services.h"
#include "test_host.h"

namespace sv::testing {

class FakeRadio : public RadioControl {
 public:
  struct Read {
    std::int16_t channel;
    std::int32_t freq;
    std::uint8_t level;  // after filtering
  };

  FakeRadio(App& app, TestHost& host) : app_(app), host_(host) {}

  // The raw level the radio reports at a read. Without a script the read leaves SignalLevel as
  // it was, as a radio without signal detection does (the LOCAL test radio: the meter is clicked).
  std::function<int(const App&)> signal;
  // Virtual time each signal read costs (a serial round trip).
  std::chrono::milliseconds readCost{5};
  // What ReadRadioState reports; by default the radio stays where it was tuned.
  std::function<void(App&)> state;
  // Runs after every tune and recall: lets a test stop a mode after so many channels.
  std::function<void()> onTune;

  std::vector<Read> reads;
  std::vector<std::string> calls;  // every operation in order, reads included
  std::vector<std::int32_t> tunedFreqs;
  std::vector<std::int16_t> recalledChannels;
  int receiveWaits = 0;

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }

  void TuneRadio() override {
    calls.push_back("Tune");
    tunedFreqs.push_back(app_.Cur.Freq);
    if (onTune) onTune();
  }
  void RecallRadioChannel() override {
    calls.push_back("Recall");
    recalledChannels.push_back(app_.Cur.Channel);
    if (onTune) onTune();
  }
  void StoreRadioChannel() override { calls.push_back("Store"); }
  void ReadRadioState() override {
    calls.push_back("ReadState");
    if (state) state(app_);
  }
  void ReadRadioChannel() override { calls.push_back("ReadChannel"); }
  void SelectRadioVfo() override { calls.push_back("SelectVfo"); }
  void OpenRadioPort() override { calls.push_back("Open"); }

  void ReadRadioSignal() override {
    calls.push_back("Read");
    host_.Advance(readCost);
    const int level = signal ? signal(app_) : app_.SignalLevel;
    app_.SignalLevel = HeardSignal(level, app_.SkipSignal != kFalse, app_.SignalThreshold);
    reads.push_back({app_.Cur.Channel, app_.Cur.Freq, app_.SignalLevel});
  }

  void ReceiveWait() override {
    calls.push_back("Wait");
    ++receiveWaits;
    const std::int32_t timeout = app_.SelectedRadio().Timeout;
    if (timeout <= 0) {
      for (app_.Queue.WaitFlag = 1; app_.Queue.WaitFlag <= 100; ++app_.Queue.WaitFlag) host_.Yield();
      return;
    }
    app_.Queue.WaitFlag = 0;
    app_.Radio_Timer.SetInterval(std::chrono::milliseconds{timeout});
    app_.Radio_Timer.Start();
    for (int n = 0; n < 1000 && app_.Queue.WaitFlag == 0; ++n) host_.Yield();
    app_.Radio_Timer.Stop();
  }

  // Reads made while the radio was on `channel`.
  int ReadsOn(int channel) const {
    int n = 0;
    for (const auto& r : reads) n += r.channel == channel;
    return n;
  }

 private:
  App& app_;
  TestHost& host_;
};

}  // namespace sv::testing
