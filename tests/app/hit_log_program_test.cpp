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
#include "ui/hits_window.h"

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
  app.Store.Channels[1].Freq = 14652000;
  app.Store.Channels[1].Valid = kTrue;
  app.Store.Channels[1].Service = "Calling, simplex";

  CheckBox& box = program->window.operations.LogChk;
  ASSERT_TRUE(box.Enabled());
  box.Click();
  ASSERT_EQ(app.Options.LoggingOn, 1);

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
  EXPECT_EQ(text.rfind("start,duration_s,channel,frequency_mhz,mode,strongest,service,audio\n", 0), 0u);
  EXPECT_NE(text.find(",1,146.52000,FM,5,\"Calling, simplex\",\n"), std::string::npos) << text;
  EXPECT_NE(text.find(",1,146.52000,FM,7,\"Calling, simplex\",\n"), std::string::npos) << text;
  std::ifstream ini(dir / "SORVANTA.INI");
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(ini), {}).find("LOGGING=1\n"), std::string::npos);
}

// The Hits window in the whole program: a held Scan hit shows as running, the meter's "Lock out"
// ends it and Scan passes the channel by from then on; with Logging on the hit, read back from
// the log it was written to, is not shown twice.
TEST_F(ProgramTest, HitsWindowFollowsScanHitsAndLockOutEndsTheHeldOne) {
  for (const bool logging : {false, true}) {
    SCOPED_TRACE(logging ? "Logging on" : "Logging off");
    App& app = Start("[GLOBALS]\nRSMTIME=0\n");
    const fs::path log = dir / "state" / "hits.csv";
    fs::remove(log);
    program->engine.hitLog.path = log;
    program->window.hits.logPath = log;
    for (int c : {1, 2}) {
      app.Store.Channels[static_cast<std::size_t>(c)].Freq = 14652000 + c * 1000;
      app.Store.Channels[static_cast<std::size_t>(c)].Valid = kTrue;
    }
    if (logging) program->window.operations.LogChk.Click();
    HitsWindow& hits = program->window.hits;
    program->window.FindMenu("ViewHits")->Click();

    const auto begin = host.Elapsed();
    host.At(begin + 1s, [&] { program->window.meter.SigLab[4].Click(); });
    std::int16_t lockedChannel = -1;
    host.At(begin + 6s, [&] {
      ASSERT_EQ(hits.RowCount(), 1u);
      EXPECT_TRUE(hits.Row(0).running);
      EXPECT_NE(hits.Cell(0, HitColumn::Duration).find("(held)"), std::string::npos);
      ASSERT_TRUE(program->window.meter.LockOutBut.Enabled());
      lockedChannel = app.Cur.Channel;
      program->window.meter.LockOutBut.Click();
    });
    host.At(begin + 20s, [&] { app.ExitProgram(); });
    program->window.operations.ScanModeButton[1].Click();
    EXPECT_THROW(
        {
          for (int i = 0; i < 100000; ++i) {
            app.RunRequestStep();
          }
        },
        ProgramEnded);
    ASSERT_TRUE(lockedChannel == 1 || lockedChannel == 2);
    EXPECT_TRUE(app.LockedOut[static_cast<std::size_t>(lockedChannel)]);
    EXPECT_EQ(app.Store.Channels[static_cast<std::size_t>(lockedChannel)].Valid, kTrue);
    ASSERT_EQ(hits.RowCount(), 1u);
    EXPECT_FALSE(hits.Row(0).running);
    EXPECT_EQ(hits.Row(0).channel, lockedChannel);
    EXPECT_EQ(hits.Row(0).strongest, 5);
    EXPECT_LT(hits.Row(0).duration, 6s);
    EXPECT_EQ(fs::exists(log), logging);
    bool listed = false;
    for (const auto& line : app.MessageLines) listed = listed || line.find("locked out") != std::string::npos;
    EXPECT_TRUE(listed);
    if (logging) {
      hits.ReadSlice();
      EXPECT_EQ(hits.RowCount(), 1u) << "the logged line is this run's hit";
    }
  }
}

}  // namespace
}  // namespace sv
