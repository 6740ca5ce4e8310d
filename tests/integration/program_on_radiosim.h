#pragma once
// The whole program on the Qt host against one radiosim run at the line speed of a real radio:
// what the end-to-end tests of the radio protocols share.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "integration_fixture.h"
#include "qt/qt_host.h"
#include "run_probe.h"

namespace sv::testing {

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
};

}  // namespace sv::testing
