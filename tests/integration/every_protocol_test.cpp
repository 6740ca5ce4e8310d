// The whole program against radiosim for every protocol: Manual polling, a front-panel tune, a
// Scan with "Software" detection, Load All from the simulator's memory and Set All into it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "program_on_radiosim.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What Load All reads back for the memory file's FM, AM and USB channels, and the names the
// simulator writes back for the program's FM, AM and USB, for each protocol with memories.
struct MemoryCase {
  Protocol protocol;
  std::array<int, 3> loadedModes;
  std::array<const char*, 3> storedNames;
};

const MemoryCase kMemoryCases[] = {
    {Protocol::Icom, {3, 4, 6}, {"FM", "AM", "USB"}},
    {Protocol::Kenwood, {1, 4, 6}, {"FM", "AM", "USB"}},
    {Protocol::Aor3000, {2, 4, 6}, {"FM", "AM", "USB"}},
    {Protocol::Aor8000, {2, 4, 6}, {"WFM", "AM", "USB"}},
};

struct ProtocolRun {
  std::string sim;  // radiosim's name of the protocol
  int protocol;     // the configuration's PROTOCOL
  bool softwareSignal;
  bool bulk;
  const MemoryCase* memory;  // none: a protocol with memories has no case above, and fails
};

void PrintTo(const ProtocolRun& run, std::ostream* os) { *os << run.sim; }

// A run for every protocol row with a simulator.
std::vector<ProtocolRun> Runs() {
  std::vector<ProtocolRun> runs;
  for (const ProtocolRow& row : kProtocols) {
    if (row.simulator.empty()) continue;
    const auto it = std::find_if(std::begin(kMemoryCases), std::end(kMemoryCases),
                                 [&row](const MemoryCase& m) { return m.protocol == row.code; });
    runs.push_back({std::string(row.simulator), static_cast<int>(row.code), row.signalReport == Offer::Yes,
                    row.memoryTransfer == Offer::Yes, it == std::end(kMemoryCases) ? nullptr : &*it});
  }
  return runs;
}

class EveryProtocol : public testing::ProgramOnRadioSim, public ::testing::WithParamInterface<ProtocolRun> {
 protected:
  void Start(std::vector<std::string> simArgs) {
    simArgs.insert(simArgs.end(), {"--memory", (dir_.path() / "memory.txt").string()});
    StartProgram(GetParam().sim, simArgs,
                 "PROTOCOL=" + std::to_string(GetParam().protocol) + "\nADDR=8\nDETECT=" +
                     (GetParam().softwareSignal ? "2" : "0") + "\nMAXCHAN=12\n");
    // A step of 5 kHz: the AOR8000 tune line carries the step in whole kilohertz, and the
    // simulator refuses a line whose step is 0.
    program_->app.StepValue = 500;
    ASSERT_EQ(program_->app.SelectedRadio().MaxChan, 12);
  }

  void WriteMemory(const std::string& lines) { std::ofstream(dir_.path() / "memory.txt") << lines; }
  std::string ReadMemory() const {
    std::ifstream in(dir_.path() / "memory.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_P(EveryProtocol, ManualFollowsTheRadioAndTheFrontPanelTunesIt) {
  Start({"--freq", "145.0"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14500000; })) << app.Cur.Freq;
  program_->window.RefreshVfo();
  program_->window.vfo.VFOFrq[3].Click();
  ASSERT_EQ(app.Queue.Pending.Freq, 14600000);
  // The polls after the tune read the new frequency back from the radio.
  EXPECT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14600000; })) << app.Cur.Freq;
  for (const auto& line : log_) EXPECT_EQ(line.find("not responding"), std::string::npos) << line;
}

TEST_P(EveryProtocol, ScanLogsHitsOnTheSignalFrequenciesOnly) {
  if (!GetParam().softwareSignal) GTEST_SKIP() << "a pseudo-terminal has no carrier-detect line";
  Start({"--signal", "146.52:12"});
  ScanForHits(4);
}

TEST_P(EveryProtocol, LoadAllCopiesTheRadiosMemoryAndSetAllWritesItBack) {
  if (!GetParam().bulk) {
    Start({});
    EXPECT_FALSE(ModeButton(3).Enabled());
    EXPECT_FALSE(ModeButton(4).Enabled());
    return;
  }
  ASSERT_NE(GetParam().memory, nullptr) << GetParam().sim << " has memories but no case here";
  WriteMemory("1,146.52000,FM,0\n5,147.00000,AM,0\n11,148.50000,USB,0\n40,150.00000,AM,0\n");
  Start({});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual; }));
  app.Store.Channels[3].Freq = 14400000;  // the radio's channel 3 is empty: the load empties it
  ModeButton(3).Click();
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual; }, 60s));
  const std::array<std::pair<int, std::int32_t>, 3> filled = {{{1, 14652000}, {5, 14700000}, {11, 14850000}}};
  for (int c = 0; c < 12; ++c) {
    const MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    const auto it = std::find_if(filled.begin(), filled.end(), [c](const auto& f) { return f.first == c; });
    if (it == filled.end()) {
      EXPECT_EQ(ch.Freq, 0) << c;
      EXPECT_EQ(ch.Valid, kFalse) << c;
    } else {
      EXPECT_EQ(ch.Freq, it->second) << c;
      EXPECT_EQ(ch.Valid, kTrue) << c;
      EXPECT_EQ(ch.Mode, GetParam().memory->loadedModes[static_cast<std::size_t>(it - filled.begin())]) << c;
    }
  }
  EXPECT_EQ(Logged("Loading all memorys from radio"), 1);

  // Set All from channel 0: the store's channels 0 to 11 replace the radio's.
  for (int c = 0; c < 12; ++c) app.Store.Channels[static_cast<std::size_t>(c)] = MemoryChannel{};
  const std::array<std::uint8_t, 3> modes = {1, 4, 6};
  for (int n = 0; n < 3; ++n) {
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(2 + 4 * n)];
    ch.Freq = 14000000 + 100000 * n;
    ch.Mode = modes[static_cast<std::size_t>(n)];
    ch.Valid = kTrue;
  }
  app.Cur.Channel = app.Saved.Channel = 0;
  ModeButton(4).Click();
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual; }, 90s));
  EXPECT_EQ(Logged("storing channels 0 to " + std::to_string(std::min<int>(app.SelectedRadio().MaxChan, kChannelCount) - 1) +
                   " into the radio"), 1);
  probe_.reset();  // it unhooks itself from the program, so it goes first
  program_.reset();
  sim_->Stop();
  const auto& names = GetParam().memory->storedNames;
  EXPECT_EQ(ReadMemory(), std::string("2,140.00000,") + names[0] + ",0\n6,141.00000," + names[1] + ",0\n10,142.00000," +
                              names[2] + ",0\n40,150.00000,AM,0\n");
}

INSTANTIATE_TEST_SUITE_P(Radiosim, EveryProtocol, ::testing::ValuesIn(Runs()),
                         [](const auto& info) { return info.param.sim; });

}  // namespace
}  // namespace sv
