#pragma once
// Every radio operation the program asks for, with the rules all protocols share: the tune guard,
// the range check of readings, the signal's threshold, skip and cap, opening the port, and the
// closed port that does nothing. The protocol's own work goes to the selected radio's driver.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/app.h"
#include "core/null_objects.h"
#include "core/radio_buttons.h"
#include "core/services.h"
#include "platform/forms/timer.h"
#include "platform/serial_port.h"
#include "radio/driver_table.h"
#include "radio/radio_line_state.h"

namespace sv {

// How often a port whose device went away is tried again.
inline constexpr std::chrono::milliseconds kPortReopenInterval{3000};

// The port's settings text for a profile, such as " 9600 N,8,1"; none for a speed index outside
// the table of speeds.
std::optional<std::string> PortSettingsText(const RadioProfile& radio);

class RadioDispatch : public RadioControl {
 public:
  // Without buttons the opening enables and disables none.
  RadioDispatch(App& app, CommPort& port);
  RadioDispatch(App& app, CommPort& port, RadioButtons& buttons) : RadioDispatch(app, port) { buttons_ = &buttons; }

  void TuneRadio() override { Tune(); }
  void RecallRadioChannel() override { Recall(); }
  void StoreRadioChannel() override { Store(); }
  void ReadRadioState() override;
  void ReadRadioChannel() override { ReadChannel(); }
  void ReadRadioSignal() override;
  void SelectRadioVfo() override;
  void OpenRadioPort() override;
  void ReceiveWait() override;
  bool LastAnswered() const override { return lastAnswered_; }

  // The same operations, telling whether the radio answered (an operation that sends nothing
  // counts as answered). A channel read that was not answered has no reading to keep.
  bool Tune();
  bool Recall();
  bool Store();
  bool ReadChannel();

  // The selected radio's driver.
  RadioDriver& Driver() { return DriverOf(app_.SelectedProtocol()); }
  // The driver of a protocol, whether selected or not; one outside the table gets the test radio's.
  RadioDriver& DriverOf(Protocol protocol);
  RadioLineState& Line() { return line_; }
  const RadioLineState& Line() const { return line_; }
  // Runs while the port of a radio whose device went away is closed, trying it again.
  const Timer& Reopen_Timer() const { return reopenTimer_; }

 private:
  // False when a real radio's port is closed: its operations then do nothing. Starts a radio
  // whose port has come back.
  bool Reachable();
  const ProtocolRow& Row() const { return ProtocolRowOf(app_.SelectedProtocol()); }
  // What the selected protocol offers; where the row leaves it to the model, what the driver of
  // the open radio says.
  bool Offered(Offer offer, bool (RadioDriver::*byModel)() const);
  // Carries out a driver's operation when the radio is reachable; lets the port go when the
  // device went away. `unreachable` is the result when the radio cannot be reached.
  template <class Result, class Operation>
  Result Run(Operation operation, Result unreachable);
  static bool Answered(bool answered) { return answered; }
  static bool Answered(const Reading& reading) { return reading.answered; }
  static bool Answered(const std::optional<std::uint8_t>& level) { return level.has_value(); }
  // What the program holds the radio to be on, as a driver is handed it.
  TuneRequest Held() const { return TuneRequest{app_.Cur, app_.VfoSelect, app_.StepValue}; }
  // The device went away: the port is closed and tried again until it opens (lost_port.cpp).
  void PortLost();
  void TryReopen();
  void StopReopening();
  bool CheckRange();
  bool CarrierHeld();
  void ReadSignalByQuery(bool afterCarrier);
  void ListenWithoutQuery();
  bool ConfigureAndOpen();
  // A radio whose driver opens its device itself.
  void OpenOwnPort();
  DriverContext MakeContext();

  App& app_;
  CommPort& port_;
  RadioButtons* buttons_ = &NoWindows();
  RadioLineState line_;
  // One for each protocol row, in the table's order.
  std::array<std::unique_ptr<RadioDriver>, kProtocolCount> drivers_;
  Timer reopenTimer_;
  // The port opened again and its protocol's start has yet to be sent; sent by the next
  // operation, as an exchange must not run inside the yield that reopened the port.
  bool startPending_ = false;
  bool lastAnswered_ = true;
  // Where the last tune that the radio answered put it: a tune to the same place again changes
  // nothing the radio hears. Nothing after a recall (the channel's frequency is the radio's).
  struct TunedTo {
    std::int32_t freq = 0;
    std::uint8_t mode = 0;
    bool operator==(const TunedTo&) const = default;
  };
  std::optional<TunedTo> lastTuned_;
  // The last reading was out of range and said so; cleared by a reading in range.
  bool outOfRangeLogged_ = false;
};

// A device that went away is first met by a driver's command, so the driver reports the outage
// in its own words before the port is let go.
template <class Result, class Operation>
Result RadioDispatch::Run(Operation operation, Result unreachable) {
  lastAnswered_ = false;
  if (!Reachable()) return unreachable;
  Result result = operation(Driver());
  if (Row().port == PortUse::Program ? port_.DeviceLost() : Driver().OwnPortGone()) PortLost();
  lastAnswered_ = Answered(result);
  return result;
}

}  // namespace sv
