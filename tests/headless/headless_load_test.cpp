// A headless run whose frequency file says LOAD copies the simulated radio's memory into the
// store, and --save writes it out at exit.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "child_process.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

TEST(HeadlessLoad, LoadLineCopiesTheRadiosMemoryIntoTheSavedFile) {
  const fs::path dir = fs::temp_directory_path() / "sv_headless_load";
  fs::remove_all(dir);
  fs::create_directories(dir / "sim");
  std::ofstream(dir / "memory.txt") << "1,146.52000,FM,0\n5,147.00000,AM,0\n";
  ChildProcess sim(SV_RADIOSIM,
                   {"--protocol", "kenwood", "--link", (dir / "radio").string(), "--memory", (dir / "memory.txt").string()},
                   dir / "sim");
  ASSERT_TRUE(sim.WaitForText(sim.StdoutPath(), "radiosim ready")) << ReadFile(sim.StderrPath());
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
    ASSERT_TRUE(program.WaitForText(program.StdoutPath(), "Loading all memorys from radio")) << ReadFile(program.StdoutPath());
    // The transfer ends by selecting the Manual button again.
    ASSERT_TRUE(program.WaitForText(program.StdoutPath(), "Entering Manual Mode")) << ReadFile(program.StdoutPath());
    ASSERT_EQ(program.Stop(SIGTERM), 0) << ReadFile(program.StderrPath());
  }
  const std::string saved = ReadFile(out);
  EXPECT_NE(saved.find("\n001 0146.52000 FM  "), std::string::npos) << saved;
  EXPECT_NE(saved.find("\n005 0147.00000 AM  "), std::string::npos) << saved;
  EXPECT_EQ(saved.find("\n002 "), std::string::npos) << saved;
  sim.Stop(SIGTERM);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sv::testing
