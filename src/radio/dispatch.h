#pragma once
// Every radio operation the program asks for, routed by the selected radio's protocol to its
// driver; the receive wait; and the opening of the selected radio's port.

#include <optional>
#include <string>

#include "core/app.h"
#include "core/services.h"
#include "platform/serial_port.h"
#include "radio/civ_driver.h"

namespace sv {

// The port's settings text for a profile, such as " 9600 N,8,1"; none for a speed index outside
// the table of speeds.
std::optional<std::string> PortSettingsText(const RadioProfile& radio);

class RadioDispatch : public RadioLink {
 public:
  RadioDispatch(App& app, CommPort& port) : app_(app), port_(port), civ_(app, port) {}

  void TuneRadio() override;
  void RecallRadioChannel() override;
  void StoreRadioChannel() override;
  void ReadRadioState() override;
  void ReadRadioChannel() override;
  void ReadRadioSignal() override;
  void SelectRadioVfo() override;
  void OpenRadioPort() override;
  void ReceiveWait() override;

  CivDriver& Civ() { return civ_; }

 private:
  Protocol SelectedProtocol() const { return app_.SelectedProtocol(); }
  bool IsCiv() const { return SelectedProtocol() == Protocol::Icom || SelectedProtocol() == Protocol::Opto; }
  bool CheckRange();
  void ReadSignalByQuery(bool fromHardwareDetect);
  bool ConfigureAndOpen();

  App& app_;
  CommPort& port_;
  CivDriver civ_;
};

}  // namespace sv
