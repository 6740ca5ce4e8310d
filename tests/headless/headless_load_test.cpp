// A headless run whose frequency file says LOAD copies the simulated radio's memory into the
// store, and --save writes it out at exit.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

TEST(HeadlessLoad, LoadLineCopiesTheRadiosMemoryIntoTheSavedFile) {
  const sv::testing::ScratchDir scratch("sv-headless-load");
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "sim");
  std::ofstream(dir / "memory.txt") << "1,146.52000,FM,0\n5,147.00000,AM,0\n";
  ChildProcess sim(SV_RADIOSIM,
                   {"--protocol", "kenwood", "--link", (dir / "radio").string(), "--memory", (dir / "memory.txt").string()},
                   dir / "sim");
  ASSERT_TRUE(sim.WaitForText("radiosim ready")) << sim.Errors();
  fs::create_symlink(dir / "radio", dir / "com1");
  std::ofstream(dir / "SORVANTA.INI") << "[Radio0]\nNAME=Simulator\nBAUD=4\nBITS=8\nSTOP=1\nPORT=1\nFLOW=0\n"
                                         "PROTOCOL=2\nDETECT=0\nMAXCHAN=8\nMINCHAN=0\nTIMEOUT=100\n"
                                         "MAXFREQ=99900000\nMINFREQ=50000\n[GLOBALS]\nRADIOSEL=0\n";
  std::ofstream(dir / "IN.frq") << "LOAD\n";
  const fs::path out = dir / "OUT.frq";
  {
    ChildProcess program(SV_SORVANTA_BIN,
                         {"--headless", "--config", (dir / "SORVANTA.INI").string(), (dir / "IN.frq").string(), "--save",
                          out.string()},
                         dir);
    ASSERT_TRUE(program.WaitForText("Loading all memorys from radio")) << program.Output();
    // The transfer ends by selecting the Manual button again.
    ASSERT_TRUE(program.WaitForText("Entering Manual Mode")) << program.Output();
    ASSERT_EQ(program.Stop(SIGTERM), 0) << program.Errors();
  }
  const std::string saved = ReadFile(out);
  EXPECT_NE(saved.find("\n001 0146.52000 FM  "), std::string::npos) << saved;
  EXPECT_NE(saved.find("\n005 0147.00000 AM  "), std::string::npos) << saved;
  EXPECT_EQ(saved.find("\n002 "), std::string::npos) << saved;
  sim.Stop(SIGTERM);
}

// Without windows there is no bar to watch: the log says each tenth of the way.
TEST(HeadlessLoad, LoadAllLogsEachTenthOfTheWay) {
  const sv::testing::ScratchDir scratch("sv-headless-load-tenths");
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "sim");
  ChildProcess sim(SV_RADIOSIM, {"--protocol", "kenwood", "--link", (dir / "radio").string()}, dir / "sim");
  ASSERT_TRUE(sim.WaitForText("radiosim ready")) << sim.Errors();
  fs::create_symlink(dir / "radio", dir / "com1");
  std::ofstream(dir / "SORVANTA.INI") << "[Radio0]\nNAME=Simulator\nBAUD=4\nBITS=8\nSTOP=1\nPORT=1\nFLOW=0\n"
                                         "PROTOCOL=2\nDETECT=0\nMAXCHAN=20\nMINCHAN=0\nTIMEOUT=100\n"
                                         "MAXFREQ=99900000\nMINFREQ=50000\n[GLOBALS]\nRADIOSEL=0\n";
  std::ofstream(dir / "IN.frq") << "LOAD\n";
  ChildProcess program(SV_SORVANTA_BIN, {"--headless", "--config", (dir / "SORVANTA.INI").string(), (dir / "IN.frq").string()},
                       dir);
  ASSERT_TRUE(program.WaitForText("Load All done")) << program.Output();
  ASSERT_EQ(program.Stop(SIGTERM), 0) << program.Errors();
  const std::string out = program.Output();
  std::vector<int> tenths;
  for (std::size_t at = out.find(":Load All: "); at != std::string::npos; at = out.find(":Load All: ", at + 1))
    tenths.push_back(std::atoi(out.c_str() + at + 11));
  EXPECT_EQ(tenths, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100})) << out;
  EXPECT_NE(out.find(":Load All: 100% (channel 19, 20 of 20), "), std::string::npos) << out;
  sim.Stop(SIGTERM);
}

}  // namespace
}  // namespace sv::testing
