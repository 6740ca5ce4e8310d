// The frequency-file commands that work through the main window's option controls, run against
// the real window: each row is a line and what the control's own handler leaves.

#include <functional>

#include "files/file_context.h"
#include "files/frequency_reader.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

struct OptionRow {
  const char* line;
  std::function<void(const App&, const MainWindow&)> check;
};

// Every row starts as start-up leaves the window: all boxes clear, COMPUTER, priority channel 0.
const OptionRow kRows[] = {
    {"bank on", [](const App& a, const MainWindow& w) { EXPECT_EQ(a.Options.BanksOn, kTrue); EXPECT_EQ(w.operations.BankChk.Value(), 1); }},
    {"PRIORITY ON", [](const App& a, const MainWindow&) { EXPECT_EQ(a.Options.PriorityOn, kTrue); }},
    {"PRIORITY 42.9", [](const App& a, const MainWindow& w) {
       EXPECT_EQ(a.Options.PriorityChannel, 42);
       EXPECT_EQ(a.Options.PriorityOn, kFalse);
       EXPECT_EQ(w.operations.PriorityEntry.Text(), "42");
     }},
    {"PRIORITY", [](const App& a, const MainWindow&) { EXPECT_EQ(a.Options.PriorityChannel, 0); }},
    {"RESUME ON", [](const App& a, const MainWindow&) { EXPECT_EQ(a.Options.SignalResume, 1); EXPECT_EQ(a.Options.ResumeTime, 10); }},
    {"MEMORY", [](const App& a, const MainWindow& w) { EXPECT_EQ(a.Options.UseRadioMemory, 255); EXPECT_EQ(w.vfo.MemBut.Caption(), "RADIO"); }},
    {"VFO", [](const App& a, const MainWindow& w) { EXPECT_EQ(a.Options.UseRadioMemory, 0); EXPECT_EQ(w.vfo.MemBut.Caption(), "COMPUTER"); }},
};

class OptionCommandTest : public UiTest, public ::testing::WithParamInterface<OptionRow> {
 protected:
  OptionCommandTest() { w.ShowMemoryButtonCaption(); }
  FileContext ctx{app, FileViews(w)};
};

TEST_P(OptionCommandTest, LeavesWhatTheRowSays) {
  const OptionRow& row = GetParam();
  EXPECT_EQ(RunFileCommand(ctx, row.line), LineResult::Accepted) << row.line;
  row.check(app, w);
}

INSTANTIATE_TEST_SUITE_P(Rows, OptionCommandTest, ::testing::ValuesIn(kRows));

TEST_F(OptionCommandTest, MemoryAndVfoClickOnlyWhenTheSourceChanges) {
  for (const char* line : {"VFO", "MEMORY", "MEMORY"}) RunFileCommand(ctx, line);
  EXPECT_EQ(app.Options.UseRadioMemory, 255);
  RunFileCommand(ctx, "VFO");
  EXPECT_EQ(app.Options.UseRadioMemory, 0);
}

}  // namespace
}  // namespace sv::testing
