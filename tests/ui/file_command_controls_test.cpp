// The frequency-file commands that work through the main window's controls.

#include "files/frequency_reader.h"
#include "files/file_context.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

TEST_F(UiTest, MemoryAndVfoCommandsSwitchAlsoWhileTheButtonIsDisabled) {
  FileContext ctx(app, FileViews(w));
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

// The memory source decides, not the button's text: before start-up has shown its caption the
// button reads "Computer", and VFO must still leave this computer's memory in use.
TEST_F(UiTest, MemoryAndVfoCommandsFollowTheSourceInUseNotTheCaption) {
  FileContext ctx(app, FileViews(w));
  app.Options.UseRadioMemory = 0;
  ASSERT_EQ(w.vfo.MemBut.Caption(), "Computer");
  RunFileCommand(ctx, "VFO");
  EXPECT_EQ(app.Options.UseRadioMemory, 0);
  EXPECT_EQ(w.vfo.MemBut.Caption(), "Computer") << "nothing was switched";

  app.Options.UseRadioMemory = 255;  // as the configuration's MEMORY=255 leaves it
  RunFileCommand(ctx, "MEMORY");
  EXPECT_EQ(app.Options.UseRadioMemory, 255);
  RunFileCommand(ctx, "VFO");
  EXPECT_EQ(app.Options.UseRadioMemory, 0);
  EXPECT_EQ(w.vfo.MemBut.Caption(), "COMPUTER");
}

}  // namespace
}  // namespace sv::testing
