#include <fmt/format.h>

#include "radio/dispatch.h"

namespace sv {

std::optional<std::string> PortSettingsText(const RadioProfile& radio) {
  if (radio.BaudIndex < 0 || radio.BaudIndex >= static_cast<int>(BaudRates.size())) return std::nullopt;
  return fmt::format("{} N,{},{}", BaudRates[static_cast<std::size_t>(radio.BaudIndex)], radio.DataBits,
                     radio.StopBits);
}

bool RadioDispatch::ConfigureAndOpen() {
  const RadioProfile& radio = app_.SelectedRadio();
  const std::optional<std::string> settings = PortSettingsText(radio);
  if (!settings) return false;
  port_.SetCommPort(radio.ComPort);
  if (!port_.SetSettings(*settings)) return false;
  port_.SetInputLen(0);
  port_.SetNullDiscard(false);
  const bool flow = radio.FlowControl != kFalse;
  port_.SetHandshaking(flow ? Handshaking::RtsCts : Handshaking::None);
  port_.SetDTREnable(flow);
  port_.SetRTSEnable(flow);
  port_.SetOutBufferCount(0);
  return port_.SetPortOpen(true);
}

void RadioDispatch::OpenOwnPort() {
  RadioDriver& driver = Driver();
  if (const std::optional<std::string> failure = driver.OpenOwnPort(RadioDriver::Opening::Fresh, app_.IniPath)) {
    app_.host.MessageBox(
        MessageBoxRequest{*failure, "Com Port Failure", MsgButtons::Ok, MsgIcon::Exclamation, MsgResult::Ok});
    return;
  }
  if (!Offered(Row().memoryTransfer, &RadioDriver::HasMemoryTransfer)) buttons_->EnableRadioControls(false);
  line_.RadioSilent = kFalse;
}

void RadioDispatch::OpenRadioPort() {
  StopReopening();
  line_.RxBuffer.clear();
  if (port_.PortOpen()) port_.SetPortOpen(false);
  // The user's own opening: the COM port's device is looked for afresh.
  port_.ForgetLostDevice();
  // A radio of another profile may still hold its own device.
  for (const std::unique_ptr<RadioDriver>& driver : drivers_) driver->CloseOwnPort();
  buttons_->EnableRadioControls(true);
  if (Row().port == PortUse::None) return;
  if (Row().port == PortUse::Own) {
    if (app_.SelectedRadio().ComPort > 0)
      OpenOwnPort();
    else
      line_.RadioSilent = kFalse;
    return;
  }

  const RadioProfile& radio = app_.SelectedRadio();
  if (radio.ComPort > 0) {
    if (!ConfigureAndOpen()) {
      const std::string why = !PortSettingsText(radio) ? "its line settings are not valid"
                              : port_.OpenError().empty() ? "it cannot be opened"
                                                          : port_.OpenError();
      app_.LogMessage(fmt::format("Com port {} Open Failed: {}", radio.ComPort, why));
      app_.host.MessageBox(MessageBoxRequest{fmt::format("Com port {} Open Failed!", radio.ComPort),
                                             "Com Port Failure", MsgButtons::Ok, MsgIcon::Exclamation,
                                             MsgResult::Ok});
      return;
    }
    if (!Offered(Row().memoryTransfer, &RadioDriver::HasMemoryTransfer)) buttons_->EnableRadioControls(false);
    Driver().Start();
  }
  line_.RadioSilent = kFalse;
}

}  // namespace sv
