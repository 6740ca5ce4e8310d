#pragma once
// The whole program on the Qt host against one radiosim run at the line speed of a real radio:
// what the end-to-end tests of the radio protocols share.

#include <gtest/gtest.h>

#include <QInputDevice>
#include <QObject>
#include <QPointingDevice>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "integration_fixture.h"
#include "qt/qt_host.h"
#include "qt/rigctld_port.h"
#include "run_probe.h"

namespace sv::testing {

// A frame of the simulator's log with the milliseconds since the simulator's start at which it was
// complete (--log-times).
struct TimedFrame {
  double ms;
  bool received;      // "> ": from the program; "< ": the radio's
  std::string frame;  // as the log writes it, without the direction
};

class ProgramOnRadioSim : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts radiosim speaking `simProtocol` at 9600 baud with `simArgs`, then the program with
  // radio 1 on it; `radioKeys` are the protocol's configuration lines.
  void StartProgram(const std::string& simProtocol, std::vector<std::string> simArgs, const std::string& radioKeys);

  // Runs the request loop until `done`, at most `limit` of real time.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds{20});
  OptionButton& ModeButton(int n);
  // How many log lines (without their time) read `text`.
  int Logged(const std::string& text) const;

  // Opens the program's rigctld-compatible port on a free loopback port and returns its number.
  int OpenRigctld();

  // The user at work: a key press and a mouse click go through the application every `every`
  // until stopped, as the window's own events would, so the host sees real input.
  void StartUserInput(std::chrono::milliseconds every);
  void StopUserInput();
  // The events of one click, posted now and delivered by the program's next yield.
  void PostClickEvents();

  // The simulator's frame log when it runs with --log-times.
  std::vector<TimedFrame> TimedLog() const;

  // Scans memory channels 1 to 3, in `mode`, with the simulator's signal on channel 2
  // (146.52 MHz) until that channel has been hit twice, then goes back to Manual; only channel 2
  // may be hit, and every hit line must name it.
  void ScanForHits(int mode);

  ScratchDir dir_;
  std::unique_ptr<RadioSim> sim_;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<Program> program_;
  std::unique_ptr<RunProbe> probe_;  // ends before the program it listens to
  std::vector<std::string> log_;
  std::unique_ptr<RigctldPort> rigctld_;  // ends before the program it drives
  // The user's devices are the test's own: Qt's default ones would be made as children of the
  // application and outlive its registry of devices at exit.
  QInputDevice keyboard_{"test keyboard", 1, QInputDevice::DeviceType::Keyboard};
  QPointingDevice mouse_{"test mouse", 2, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic,
                         QInputDevice::Capability::Position, 1, 3};
  QObject inputTarget_;  // ends first, and with it any event still posted
  QTimer inputTimer_;
};

}  // namespace sv::testing
