// The frequency-file commands that work through the main window's controls.

#include "files/frequency_reader.h"
#include "files/file_context.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

TEST_F(UiTest, MemoryAndVfoCommandsSwitchAlsoWhileTheButtonIsDisabled) {
  FileContext ctx(app);
  app.Options.UseRadioMemory = 0;
  w.vfo.ShowMemoryButtonCaption();
  w.vfo.MemBut.SetEnabled(false);  // as an OPTO radio leaves it

  w.vfo.MemBut.Click();  // the user cannot switch it
  EXPECT_EQ(app.Options.UseRadioMemory, 0);

  EXPECT_EQ(RunFileCommand(ctx, "MEMORY"), LineResult::Accepted);
  EXPECT_EQ(app.Options.UseRadioMemory, 255);
  EXPECT_EQ(w.vfo.MemBut.Caption(), "RADIO");
  RunFileCommand(ctx, "MEMORY");  // already radio memory: stays
  EXPECT_EQ(app.Options.UseRadioMemory, 255);

  EXPECT_EQ(RunFileCommand(ctx, "VFO"), LineResult::Accepted);
  EXPECT_EQ(app.Options.UseRadioMemory, 0);
  EXPECT_EQ(w.vfo.MemBut.Caption(), "COMPUTER");
  EXPECT_FALSE(w.vfo.MemBut.Enabled());
}

}  // namespace
}  // namespace sv::testing
