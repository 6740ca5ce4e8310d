#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

// True once the process catches SIGTERM: its handler is in place and a stop is an orderly exit.
bool CatchesSigterm(pid_t pid) {
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (SIGTERM - 1)) & 1;
    }
  }
  return false;
}

struct HeadlessRun : ::testing::Test {
  sv::testing::ScratchDir scratch{"sv-headless"};
  fs::path dir = scratch.path();
  fs::path ini = dir / "cfg" / "SORVANTA.INI";

  // Runs the program headless until it is ready, then stops it with SIGTERM; the exit status.
  int RunAndTerminate(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--config", ini.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    ChildProcess child(SV_SORVANTA_BIN, args, dir);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds{20};
    while (!CatchesSigterm(child.Pid()) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds{10});
    std::this_thread::sleep_for(std::chrono::milliseconds{200});  // let it reach its loop
    return child.Stop(SIGTERM);
  }

  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> Sections() const {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> out;
    std::istringstream in(ReadFile(ini));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (line.front() == '[') {
        out.push_back({line.substr(1, line.size() - 2), {}});
      } else {
        const auto eq = line.find('=');
        out.back().second.push_back({line.substr(0, eq), line.substr(eq + 1)});
      }
    }
    return out;
  }
};

TEST_F(HeadlessRun, WithoutConfigurationWritesTheDefaultsAtSigterm) {
  ASSERT_EQ(RunAndTerminate(), 0) << ReadFile(dir / "stderr.txt");
  const auto sections = Sections();
  ASSERT_EQ(sections.size(), 9u) << ReadFile(ini);
  const std::vector<std::string> radioKeys = {"NAME", "BAUD",    "BITS",    "STOP",    "PORT",    "FLOW",   "DETECT",
                                              "PROTOCOL", "ADDR", "MAXCHAN", "MINCHAN", "MAXFREQ", "MINFREQ", "TIMEOUT",
                                              "RIGMODEL"};
  for (int n = 0; n < 8; ++n) {
    const auto& [name, keys] = sections[n];
    EXPECT_EQ(name, "Radio" + std::to_string(n));
    ASSERT_EQ(keys.size(), radioKeys.size());
    const std::vector<std::string> values = {"Radio" + std::to_string(n) + std::string(14, ' '),
                                             "0", "8", "1", "1", "0", "0", "0", "8", "99", "0", "0", "0", "0", "0"};
    for (std::size_t k = 0; k < keys.size(); ++k) {
      EXPECT_EQ(keys[k].first, radioKeys[k]);
      EXPECT_EQ(keys[k].second, values[k]) << name << " " << radioKeys[k];
    }
  }
  const auto& [name, keys] = sections[8];
  EXPECT_EQ(name, "GLOBALS");
  const std::vector<std::pair<std::string, std::string>> globals = {
      {"USESTD", "0"},  {"MEMSYNC", "0"},   {"PRIORITY", "0"}, {"USEBANKS", "0"},          {"SIGRSM", "0"},
      {"LOGGING", "0"}, {"MEMORY", "0"},    {"RSMTIME", "10"}, {"DLYTIME", "0"},           {"PRIORTIME", "0"},
      {"SPEED", "0"},   {"RADIOSEL", "0"},  {"DBFILE", "Sorvanta.dbf"}, {"STARTFRQ", "0"}, {"RESOLVE", "0"},
      {"RIGCTLD", ""}};
  EXPECT_EQ(keys, globals);
}

TEST_F(HeadlessRun, OutOfRangeValuesAreWrittenBackCorrected) {
  fs::create_directories(ini.parent_path());
  std::ofstream(ini) << "[Radio0]\nPROTOCOL=9\nMAXFREQ=1300.5\n[GLOBALS]\nRSMTIME=5000\nRADIOSEL=8\nMEMORY=255\n";
  ASSERT_EQ(RunAndTerminate(), 0) << ReadFile(dir / "stderr.txt");
  const std::string text = ReadFile(ini);
  for (const char* expected : {"PROTOCOL=0\n", "MAXFREQ=1300\n", "RSMTIME=10\n", "RADIOSEL=0\n", "MEMORY=255\n"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// Only LOCAL, the radio a missing configuration selects, is announced.
TEST_F(HeadlessRun, SaysWhenNoRadioIsSelected) {
  const std::pair<const char*, bool> cases[] = {{"", true}, {"[Radio0]\nPROTOCOL=2\nPORT=9\n", false}};
  for (const auto& [config, said] : cases) {
    SCOPED_TRACE(config);
    fs::remove_all(ini.parent_path());
    fs::create_directories(ini.parent_path());
    if (*config) std::ofstream(ini) << config;
    ASSERT_EQ(RunAndTerminate(), 0) << ReadFile(dir / "stderr.txt");
    const std::string out = ReadFile(dir / "stdout.txt");
    EXPECT_EQ(out.find(" :no radio selected: scanning the test radio\n") != std::string::npos, said) << out;
  }
}

TEST_F(HeadlessRun, UnwritableConfigurationIsReportedAndTheExitCompletes) {
  fs::create_directories(ini);  // a folder stands where the file should be written
  ASSERT_EQ(RunAndTerminate(), 0);
  EXPECT_NE(ReadFile(dir / "stderr.txt").find("could not be written"), std::string::npos);
}

TEST_F(HeadlessRun, CommandLineAnswers) {
  {
    ChildProcess child(SV_SORVANTA_BIN, {"--help"}, dir);
    EXPECT_EQ(child.Stop(0), 0);
    EXPECT_NE(child.Output().find("Usage: sorvanta"), std::string::npos);
  }
  {
    ChildProcess child(SV_SORVANTA_BIN, {"--version"}, dir);
    EXPECT_EQ(child.Stop(0), 0);
    EXPECT_EQ(child.Output().rfind("sorvanta ", 0), 0u);
  }
  {
    ChildProcess child(SV_SORVANTA_BIN, {"--bogus"}, dir);
    EXPECT_EQ(child.Stop(0), 2);
    EXPECT_NE(child.Errors().find("unknown option --bogus"), std::string::npos);
  }
}

}  // namespace
}  // namespace sv::testing
