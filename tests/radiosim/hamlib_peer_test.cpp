// Hamlib's backends for the real radios drive radiosim: rigctl (libhamlib-utils, which
// scripts/setup.sh installs) opens the simulator's terminal as it would the radio's port, and each
// backend x command cell must come out as the real radio would make it. A cell that the backend
// cannot do at all, or that needs a line a pseudo-terminal lacks, says so and why; it is still
// checked, so that a change on either side shows.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_dir.h"

namespace sv::radiosim {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The columns, in the order of the table below.
enum Column { kSetFreq, kGetFreq, kSetMode, kGetMode, kSetVfo, kLevel, kDcd, kSetMem, kGetMem, kColumns };

struct Cell {
  // What rigctl prints for the command: a text its answer holds, or "" for a setting carried out
  // without a word.
  const char* shows;
  // Set when the backend cannot do it here; `shows` is then what Hamlib says instead.
  const char* unsupported = nullptr;
};

struct Backend {
  const char* name;
  int model;
  const char* sim;
  std::vector<std::string> simArgs;  // the radio's own CI-V address where it has one
  const char* setVfo;                 // a VFO the backend knows
  const char* level;                  // STRENGTH where Hamlib calibrates the backend's meter to S9 = 0 dB
  const char* setMem;                 // the backend's memory selection, channel 12
  std::array<Cell, kColumns> cells;
};

constexpr const char* kNoDcdLine = "Hamlib reads the carrier-detect line, which a pseudo-terminal lacks";

constexpr const char* kNoMemoryQuery = "the backend has no memory query";
constexpr const char* kNoMemories = "the backend has no memory commands";

// The signal is S9 on 146.52 MHz, the frequency set first. Channel 12 holds 162.55 MHz AM, and
// no cell may change it.
const Backend kBackends[] = {
    {"IC-R7100", 3041, "icom", {"--address", "52"}, "V VFOA", "l RAWSTR", "E 12",
     {{{""}, {"Frequency: 146520000"}, {""}, {"Mode: FM"}, {""}, {"Level Value: 120"}, {"DCD: 1"}, {""},
       {"Feature not available", kNoMemoryQuery}}}},
    {"IC-R75", 3039, "icom", {"--address", "90"}, "V VFO", "l RAWSTR", "E 12",
     {{{""}, {"Frequency: 146520000"}, {""}, {"Mode: FM"}, {""}, {"Level Value: 120"}, {"DCD: 1"}, {""},
       {"Feature not available", kNoMemoryQuery}}}},
    {"OptoScan535", 3052, "opto", {"--address", "128"}, "V VFOA", "l RAWSTR", "E 12",
     {{{""}, {"Frequency: 146520000"}, {""}, {"Mode: FM"}, {""}, {"Level Value: 120"}, {"", kNoDcdLine},
       {"Feature not available", kNoMemories}, {"Feature not available", kNoMemories}}}},
    {"TS-2000", 2014, "kenwood", {}, "V VFOB", "l STRENGTH", "E 12",
     {{{""}, {"Frequency: 146520000"}, {""}, {"Mode: FM"}, {""}, {"Level Value: 0"}, {"DCD: 1"}, {""},
       {"Memory#: 12"}}}},
    // The raw letter: 'I' (73) for S9. Hamlib's AR3000A table spreads 'A'..'P' evenly over
    // -54..+20 dB, which is no S-meter scale, so its STRENGTH is not compared. The backend's
    // memory selection (E) sends "12M", which this radio takes as the store of what it shows
    // into channel 12 (see radiosim's README): the row selects the bank instead, the backend's
    // other memory command.
    {"AR3000A", 5006, "aor3000", {}, "V VFOA", "l RAWSTR", "B 1",
     {{{""},
       {"Frequency: 146520000"},
       {""},
       {"Mode: FM"},
       {"Feature not available", "the backend has no VFO command: the radio has one VFO"},
       {"Level Value: 73"},
       {"Feature not available", "the backend has no squelch query"},
       {""},
       {"Feature not available", kNoMemoryQuery}}}},
    {"AR8000", 5002, "aor8000", {}, "V VFOB", "l STRENGTH", "E 12",
     {{{""}, {"Frequency: 146520000"}, {""}, {"Mode: FM"}, {""}, {"Level Value: 0"}, {"DCD: 1"},
       {"Feature not available", kNoMemories}, {"Feature not available", kNoMemories}}}},
};

void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

// The commands as rigctl reads them, in the order they are sent: the memory commands after the
// signal's, and the VFO switch last, since each leaves the signal's VFO.
std::vector<std::pair<Column, std::string>> Commands(const Backend& b) {
  return {{kSetFreq, "F 146520000"}, {kGetFreq, "f"},      {kSetMode, "M FM 0"}, {kGetMode, "m"},
          {kLevel, b.level},         {kDcd, "\\get_dcd"}, {kSetMem, b.setMem},  {kGetMem, "e"},
          {kSetVfo, b.setVfo}};
}

constexpr const char* kChannel12 = "12,162.55000,AM,0";

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \r\n") - first + 1);
}

// What rigctl printed for each command read from its input: the text after each prompt.
std::vector<std::string> Answers(const std::string& output) {
  constexpr std::string_view kPrompt = "Rig command: ";
  std::vector<std::string> answers;
  std::size_t at = output.find(kPrompt);
  while (at != std::string::npos) {
    const std::size_t from = at + kPrompt.size();
    at = output.find(kPrompt, from);
    answers.push_back(Trimmed(output.substr(from, at == std::string::npos ? std::string::npos : at - from)));
  }
  return answers;
}

// A fresh folder for one radiosim and one rigctl.
class PeerRun {
 public:
  fs::path Path(const char* name) const { return dir_ / name; }

  // radiosim speaking `protocol` with `simArgs`, and rigctl with backend `model` reading
  // `commands` from its input; both are ended before this returns. rigctl's output, or nothing
  // after a failure already reported. The simulator answers unpaced: the AR3000A backend reads no
  // prompt after a setting and flushes it before its next command, so a prompt still on the line
  // then would be read as the next answer.
  std::string Run(const char* protocol, std::vector<std::string> simArgs, int model,
                  const std::vector<std::string>& commands) {
    {
      std::ofstream memory(Path("memory.txt"));
      memory << kChannel12 << '\n';
    }
    simArgs.insert(simArgs.begin(), {RADIOSIM_BINARY, "--protocol", protocol, "--link", Path("radio").string(), "--log",
                                     Path("frames.log").string(), "--memory", Path("memory.txt").string(), "--baud",
                                     "0"});
    testing::ChildProcess sim(simArgs);
    if (!sim.Started() || !sim.WaitForText("radiosim ready", 10s)) {
      ADD_FAILURE() << "radiosim did not come up: " << sim.StartError() << sim.Output();
      return {};
    }
    {
      std::ofstream input(Path("commands.txt"));
      for (const auto& text : commands) input << text << '\n';
    }
    // rigctl reads the commands from its standard input; the shell only redirects it.
    const std::string shell = "exec rigctl -m " + std::to_string(model) + " -r '" + Path("radio").string() +
                              "' -s 9600 < '" + Path("commands.txt").string() + "'";
    const auto start = std::chrono::steady_clock::now();
    testing::ChildProcess rigctl({"/bin/sh", "-c", shell}, {Path("rigctl.out"), Path("rigctl.err")});
    const int status = rigctl.Started() ? rigctl.Stop(0, 15s) : -1;
    took_ = std::chrono::steady_clock::now() - start;
    simStatus_ = sim.Stop(SIGTERM, 10s);
    if (status == 127) ADD_FAILURE() << "rigctl not found: scripts/setup.sh installs libhamlib-utils";
    if (status != 0) {
      ADD_FAILURE() << "rigctl ended with " << status << ": " << rigctl.StartError() << rigctl.Output()
                    << rigctl.Errors();
      return {};
    }
    return rigctl.Output();
  }

  std::chrono::steady_clock::duration Took() const { return took_; }
  int SimStatus() const { return simStatus_; }

 private:
  sv::testing::ScratchDir dir_{"radiosim-peer"};
  std::chrono::steady_clock::duration took_{};
  int simStatus_ = -1;
};

class HamlibPeer : public ::testing::TestWithParam<Backend> {};

TEST_P(HamlibPeer, EveryCellAsTheRealRadioMakesIt) {
  const Backend& b = GetParam();
  std::vector<std::string> simArgs = {"--signal", "146.52:9"};
  simArgs.insert(simArgs.end(), b.simArgs.begin(), b.simArgs.end());
  const auto commands = Commands(b);
  std::vector<std::string> lines;
  for (const auto& [column, text] : commands) lines.push_back(text);
  PeerRun run;
  const std::string output = run.Run(b.sim, simArgs, b.model, lines);
  ASSERT_FALSE(output.empty());

  const std::vector<std::string> answers = Answers(output);
  ASSERT_GE(answers.size(), commands.size()) << output;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const auto& [column, text] = commands[i];
    const Cell& cell = b.cells[column];
    const std::string& answer = answers[i];
    SCOPED_TRACE(std::string(b.name) + " " + text + (cell.unsupported ? std::string(" (") + cell.unsupported + ")" : ""));
    if (*cell.shows == '\0') {
      EXPECT_EQ(answer, "");
    } else {
      EXPECT_NE(answer.find(cell.shows), std::string::npos) << answer;
    }
    if (!cell.unsupported) {
      EXPECT_EQ(answer.find("error"), std::string::npos) << answer;
    }
  }
  // Every answer comes at once: the backends wait for none of their time-outs.
  EXPECT_LT(run.Took(), 5s) << testing::ReadFile(run.Path("frames.log"));
  // No command wrote a memory: channel 12 is as it was when the simulator wrote it back.
  EXPECT_EQ(run.SimStatus(), 0);
  EXPECT_EQ(testing::ReadFile(run.Path("memory.txt")), std::string(kChannel12) + "\n")
      << testing::ReadFile(run.Path("frames.log"));
}

INSTANTIATE_TEST_SUITE_P(Backends, HamlibPeer, ::testing::ValuesIn(kBackends), [](const auto& info) {
  std::string name = info.param.name;
  std::erase_if(name, [](char c) { return c == '-'; });
  return name;
});

}  // namespace
}  // namespace sv::radiosim
