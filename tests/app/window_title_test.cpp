// The main window's title follows the frequency file in use and its unsaved changes.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "program_fixture.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

TEST_F(ProgramTest, TitleNamesTheOpenFileAndMarksChanges) {
  App& app = Start();
  app.RunRequestStep();
  EXPECT_EQ(program->window.window.Caption(), "Sorvanta");
  const auto file = dir / "air.frq";
  // Fills channel 12, the one edited further down.
  std::ofstream(file, std::ios::binary) << "12 118.10 AM 0 0 \r\n";
  program->fileCommands.Open(file);
  // Each title check first moves the host's clock on by a second and runs a step, so the title has
  // had its chance to catch up.
  host.Advance(1s);
  app.RunRequestStep();
  EXPECT_EQ(program->window.window.Caption(), "Sorvanta - air.frq");
  // Brings channel 12 into the memory window, so the new text changes an entry of the open file
  // and the title gains its asterisk.
  program->window.memory.MemScroll.SetValue(12);
  program->window.memory.MemServTxt.SetText("Tower");
  host.Advance(1s);
  app.RunRequestStep();
  EXPECT_EQ(program->window.window.Caption(), "Sorvanta - air.frq*");
  ASSERT_TRUE(program->fileCommands.Save(file));
  host.Advance(1s);
  app.RunRequestStep();
  EXPECT_EQ(program->window.window.Caption(), "Sorvanta - air.frq");
  EXPECT_EQ(program->window.windowStatus.StatusLbl.Caption(), "LOCAL: no radio, signals come from clicks on the meter");
}

}  // namespace
}  // namespace sv::testing
