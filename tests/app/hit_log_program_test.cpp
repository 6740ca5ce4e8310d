// The hit log in the whole program: the "Logging" box of the main window turns it on, a scanned
// hit is written when resume lets it go, and a hit still held is written by the exit sequence.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_fixture.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ProgramTest;

std::string FileText(const fs::path& file) {
  std::ostringstream out;
  out << std::ifstream(file, std::ios::binary).rdbuf();
  return out.str();
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(ProgramTest, LoggingBoxSendsScannedHitsToTheFile) {
  App& app = Start("[GLOBALS]\nRSMTIME=3\nSIGRSM=1\n");
  const fs::path log = dir / "state" / "hits.csv";
  program->engine.hitLog.path = log;
  program->engine.hitLog.utcOffsetMinutes = [](DateTime) { return 0; };
  app.Channels[1].Freq = 14652000;
  app.Channels[1].Valid = kTrue;
  app.Channels[1].Service = "Calling, simplex";

  CheckBox& box = program->window.operations.LogChk;
  ASSERT_TRUE(box.Enabled());
  box.Click();
  ASSERT_EQ(app.LoggingOn, 1);

  // A reading made by hand on the meter is the hit; resume lets it go after 3 s.
  const auto begin = host.Elapsed();
  host.At(begin + 1s, [&] { program->window.meter.SigLab[4].Click(); });
  host.At(begin + 10s, [&] {
    EXPECT_EQ(Lines(FileText(log)), 2) << "the header and the hit let go by resume";
    program->window.meter.SigLab[6].Click();  // a second hit, still held at exit
  });
  host.At(begin + 12s, [&] { app.ExitProgram(); });
  program->window.operations.ScanModeButton[1].Click();
  EXPECT_THROW(
      {
        for (int i = 0; i < 100000; ++i) app.RunRequestStep();
      },
      ProgramEnded);

  const std::string text = FileText(log);
  ASSERT_EQ(Lines(text), 3) << text;
  EXPECT_EQ(text.rfind("start,duration_s,channel,frequency_mhz,mode,strongest,service\n", 0), 0u);
  EXPECT_NE(text.find(",1,146.52000,FM,5,\"Calling, simplex\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find(",1,146.52000,FM,7,\"Calling, simplex\"\n"), std::string::npos) << text;
  std::ifstream ini(dir / "SORVANTA.INI");
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(ini), {}).find("LOGGING=1\n"), std::string::npos);
}

}  // namespace
}  // namespace sv
