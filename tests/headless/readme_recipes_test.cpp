// The simulator recipes of the README, run as a new user would: a home folder with nothing in
// it, radiosim's link at ~/.config/sorvanta/com1 (a folder that does not exist yet), radio 1 set
// as the README says and nothing more, and a frequency file holding the simulated frequencies.
// Each recipe shows what it promises: hits on the --signal frequencies, the meter's level in the
// hit log, and the simulated radio's memory in the channel store after Load All.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

struct Recipe {
  const char* name;
  std::vector<std::string> simArgs;  // after --protocol P --link ~/.config/sorvanta/com1
  std::string radio0;                // the [Radio0] keys the README names
  std::string frq;
  std::vector<std::string> logLines;  // each must show in the message log
  int minLevel = 0;                   // the strongest meter level each logged hit must reach
  int maxLevel = 0;                   // 0: no hits promised
};

// The strongest level of every line of the hit log, after its header.
std::vector<int> StrongestLevels(const fs::path& log) {
  std::vector<int> levels;
  std::istringstream in(ReadFile(log));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    if (fields.size() >= 6) levels.push_back(std::stoi(fields[5]));
  }
  return levels;
}

TEST(ReadmeRecipes, EachSimulatedRadioShowsWhatTheReadmePromises) {
  const std::string scanTwo = "1 146.52 FM 0 0 VALID NODELAY \n2 162.55 FM 0 0 VALID NODELAY \nSCAN\n";
  const std::string scanOne = "1 146.52 FM 0 0 VALID NODELAY \nSCAN\n";
  const std::vector<Recipe> recipes{
      {"icom", {"--memory", "~/icom-memory.txt"}, "PROTOCOL=1\nADDR=8\nPORT=1\n", "LOAD\n",
       {"Loading all memorys from radio", "Entering Manual Mode"}},
      {"opto", {"--signal", "146.52:9"}, "PROTOCOL=5\nADDR=8\nPORT=1\nDETECT=2\n", scanOne,
       {"CH 001 0146.52000mhz"}, 9, 9},
      {"kenwood", {"--signal", "146.52:12:3000:3000", "--signal", "162.55:12:1000:1000", "--memory", "~/kenwood-memory.txt"},
       "PROTOCOL=2\nPORT=1\nDETECT=2\n", scanTwo, {"CH 001 0146.52000mhz", "CH 002 0162.55000mhz"}, 11, 11},
      {"aor3000", {"--signal", "146.52:9"}, "PROTOCOL=3\nPORT=1\nDETECT=2\n", scanOne, {"CH 001 0146.52000mhz"}, 8, 10},
      {"aor8000", {"--signal", "146.52:9"}, "PROTOCOL=4\nPORT=1\nDETECT=2\n", scanOne, {"CH 001 0146.52000mhz"}, 8, 9},
      {"icom", {"--signal", "146.52:12"}, "PROTOCOL=6\nRIGMODEL=3041\nADDR=8\nPORT=1\nBAUD=4\nDETECT=2\n", scanOne,
       {"CH 001 0146.52000mhz"}, 9, 11},
  };
  for (const Recipe& r : recipes) {
    SCOPED_TRACE(std::string(r.name) + " " + r.radio0);
    const sv::testing::ScratchDir scratch("sv-readme-recipe");
    const fs::path dir = scratch.path();
    const fs::path home = dir / "home", out = dir / "out", simOut = dir / "sim";
    for (const fs::path& d : {home, out, simOut}) fs::create_directories(d);
    const fs::path config = home / ".config" / "sorvanta";
    // The one memory channel a user would have put in the simulator's memory file.
    std::ofstream(home / "icom-memory.txt") << "12,146.52000,FM,0\n";

    std::vector<std::string> sim{SV_RADIOSIM, "--protocol", r.name, "--link", (config / "com1").string()};
    for (const std::string& a : r.simArgs) sim.push_back(a.starts_with("~/") ? (home / a.substr(2)).string() : a);
    ChildProcess simulator(sim, {simOut / "stdout.txt", simOut / "stderr.txt"});
    ASSERT_TRUE(simulator.WaitForPath(config / "com1")) << simulator.Errors();
    // Radio 1 as the README sets it; Logging on to read the meter's levels back.
    std::ofstream(config / "SORVANTA.INI") << "[Radio0]\n" << r.radio0 << "[GLOBALS]\nLOGGING=1\n";
    std::ofstream(dir / "recipe.frq") << r.frq;

    const fs::path saved = dir / "saved.frq";
    ChildProcess program({SV_SORVANTA_BIN, "--headless", (dir / "recipe.frq").string(), "--save", saved.string()},
                         {out / "stdout.txt", out / "stderr.txt"},
                         {"HOME=" + home.string(), "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "DISPLAY=",
                          "WAYLAND_DISPLAY="});
    for (const std::string& line : r.logLines) {
      EXPECT_TRUE(program.WaitForText(line)) << line << "\n" << program.Output() << program.Errors();
    }
    ASSERT_EQ(program.Stop(SIGTERM), 0) << program.Errors();
    const std::string log = program.Output();
    EXPECT_EQ(log.find("out of Radio Range"), std::string::npos) << log;
    if (r.maxLevel > 0) {
      const std::vector<int> levels = StrongestLevels(home / ".local/state/sorvanta/hits.csv");
      ASSERT_FALSE(levels.empty()) << log;
      for (int level : levels) {
        EXPECT_GE(level, r.minLevel) << log;
        EXPECT_LE(level, r.maxLevel) << log;
      }
    } else {
      EXPECT_NE(ReadFile(saved).find("\n012 0146.52000 "), std::string::npos) << ReadFile(saved);
    }
    simulator.Stop(SIGTERM);
  }
}

}  // namespace
}  // namespace sv::testing
