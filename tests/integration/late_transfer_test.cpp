// Load All and Set All against a radio slower than the program's time-out (radiosim --latency
// 20:250 against TIMEOUT 150, at 9600 baud), for every protocol with a memory transfer: an answer
// that cannot be matched to its channel never empties one, and a radio that freezes for two
// seconds in the middle of Set All leaves each channel with its old content or its new one, never
// emptied, and every channel it did not take is named.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "program_on_radiosim.h"

namespace sv {
namespace {

using namespace std::chrono_literals;

constexpr int kChannels = 24;

struct TransferRun {
  const char* sim;
  int protocol;
  int detect;
  int loadedFm;           // what Load All reads back for the memory file's "FM"
  const char* storedFm;   // what the simulator writes back for the program's FM
};

void PrintTo(const TransferRun& run, std::ostream* os) { *os << run.sim; }

std::string Mhz(std::int32_t freq) { return fmt::format("{}.{:05}", freq / 100000, freq % 100000); }
std::int32_t RadioFreq(int c) { return 14000000 + c * 31250; }
std::int32_t StoreFreq(int c) { return 15000000 + c * 41250; }
std::int32_t EarlierFreq(int c) { return 16000000 + c * 1000; }

// Every third channel empty on the radio, the others in FM.
bool FilledOnRadio(int c) { return c % 3 != 0; }
// Every fourth channel of the program's store empty: Set All empties it on the radio.
bool FilledInStore(int c) { return c % 4 != 3; }
// Log lines of the radio before it freezes: four or five channels into the transfer.
constexpr std::size_t kFreezeAfter = 16;

class LateTransfer : public testing::ProgramOnRadioSim, public ::testing::WithParamInterface<TransferRun> {
 protected:
  void Start(const std::string& latency) {
    std::string memory;
    for (int c = 0; c < kChannels; ++c)
      if (FilledOnRadio(c)) memory += fmt::format("{},{},FM,0\n", c, Mhz(RadioFreq(c)));
    std::ofstream(MemoryPath()) << memory;
    StartProgram(GetParam().sim, {"--latency", latency, "--seed", "23", "--memory", MemoryPath().string()},
                 fmt::format("PROTOCOL={}\nADDR=8\nDETECT={}\nTIMEOUT=150\nMAXCHAN={}\n", GetParam().protocol,
                             GetParam().detect, kChannels));
    ASSERT_TRUE(program_);
    program_->app.StepValue = 1250;
    ASSERT_TRUE(RunUntil([&] { return program_->app.Queue.Request == RequestCode::Manual && program_->app.Cur.Freq != 0; }, 15s));
  }

  std::filesystem::path MemoryPath() const { return dir_.path() / "memory.txt"; }

  // The simulator's memory as it writes it back when it ends: channel -> line.
  std::map<int, std::string> RadioMemoryAtEnd() {
    probe_.reset();
    program_.reset();
    sim_->Stop();
    std::map<int, std::string> lines;
    std::ifstream in(MemoryPath());
    for (std::string line; std::getline(in, line);) lines[std::stoi(line.substr(0, line.find(',')))] = line;
    return lines;
  }

  // The channels the closing line of a transfer names as not answered.
  std::string ClosingLine(const std::string& what) const {
    for (const auto& line : log_)
      if (line.rfind(what + " done", 0) == 0 || line.rfind(what + " stopped", 0) == 0) return line;
    return {};
  }
};

TEST_P(LateTransfer, LoadAllNeverEmptiesAFilledChannel) {
  ASSERT_NO_FATAL_FAILURE(Start("20:250"));
  App& app = program_->app;
  for (int c = 0; c < kChannels; ++c) {
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    ch = MemoryChannel{};
    ch.Freq = EarlierFreq(c);
    ch.Mode = 4;
    ch.Valid = kTrue;
  }
  ModeButton(3).Click();
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual; }, 120s));
  const std::string closing = ClosingLine("Load All");
  std::vector<std::string> wrong;
  for (int c = 0; c < kChannels; ++c) {
    const MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    // A channel not answered keeps what it held, and the closing line counts it.
    if (ch.Freq == EarlierFreq(c)) continue;
    const bool right = FilledOnRadio(c) ? ch.Freq == RadioFreq(c) && ch.Mode == GetParam().loadedFm && ch.Valid == kTrue
                                        : ch.Freq == 0 && ch.Valid == kFalse;
    if (!right)
      wrong.push_back(fmt::format("channel {}: {} MHz mode {}, the radio's is {}", c, Mhz(ch.Freq), ch.Mode,
                                  FilledOnRadio(c) ? Mhz(RadioFreq(c)) : std::string("empty")));
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << kChannels << " channels wrong (" << closing << "):\n"
                             << ::testing::PrintToString(wrong);
}

TEST_P(LateTransfer, SetAllThroughAFrozenRadioEmptiesNoChannel) {
  ASSERT_NO_FATAL_FAILURE(Start("20:120"));
  App& app = program_->app;
  for (int c = 0; c < kChannels; ++c) {
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    ch = MemoryChannel{};
    if (!FilledInStore(c)) continue;  // written as an empty channel
    ch.Freq = StoreFreq(c);
    ch.Mode = 1;
    ch.Valid = kTrue;
  }
  app.Cur.Channel = app.Saved.Channel = 0;
  const pid_t sim = sim_->Pid();
  ASSERT_GT(sim, 0);
  // A few channels in, the radio stops for two seconds, its input held on the line meanwhile. The
  // transfer runs inside one step of the request loop: the freeze comes from beside it.
  const std::size_t before = sim_->LogLines().size();
  std::atomic<bool> froze{false};
  std::thread freezer([&] {
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (sim_->LogLines().size() < before + kFreezeAfter && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(5ms);
    if (kill(sim, SIGSTOP) != 0) return;
    froze = true;
    std::this_thread::sleep_for(2s);
    kill(sim, SIGCONT);
  });
  ModeButton(4).Click();
  const bool ended = RunUntil([&] { return app.Queue.Request == RequestCode::Manual; }, 120s);
  freezer.join();
  ASSERT_TRUE(ended);
  ASSERT_TRUE(froze);
  const std::string closing = ClosingLine("Set All");
  ASSERT_FALSE(closing.empty());

  const auto memory = RadioMemoryAtEnd();
  std::vector<std::string> wrong;
  for (int c = 0; c < kChannels; ++c) {
    const auto line = memory.find(c);
    const std::string stored = fmt::format("{},{},{},0", c, Mhz(StoreFreq(c)), GetParam().storedFm);
    const std::string earlier = fmt::format("{},{},FM,0", c, Mhz(RadioFreq(c)));
    if (FilledInStore(c) ? line != memory.end() && line->second == stored : line == memory.end()) continue;
    // Not written: it keeps what it held, and the closing line names it.
    const bool kept = FilledOnRadio(c) ? line != memory.end() && line->second == earlier : line == memory.end();
    const bool named = closing.find(fmt::format("({}", c)) != std::string::npos ||
                       closing.find(fmt::format(" {},", c)) != std::string::npos ||
                       closing.find(fmt::format(" {})", c)) != std::string::npos;
    if (!kept || !named)
      wrong.push_back(fmt::format("channel {}: {}{}", c, line == memory.end() ? "empty" : line->second,
                                  named ? "" : ", not named"));
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << kChannels << " channels wrong (" << closing << "):\n"
                             << ::testing::PrintToString(wrong);
}

const TransferRun kRuns[] = {
    {"icom", 1, 0, 3, "FM"},
    {"kenwood", 2, 2, 1, "FM"},
    {"aor3000", 3, 2, 2, "FM"},
    {"aor8000", 4, 2, 2, "WFM"},
};

INSTANTIATE_TEST_SUITE_P(Radiosim, LateTransfer, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.sim); });

}  // namespace
}  // namespace sv
