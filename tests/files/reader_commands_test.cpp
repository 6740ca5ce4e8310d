// Command lines: each row is a line and the options, pending values and result it must leave.

#include <functional>

#include "files/frequency_reader.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

using R = LineResult;

struct CommandRow {
  const char* line;
  R result;
  std::function<void(const App&)> check;
};

// Every row starts from: AfterFileRequest 5, PendingChannel 77, PendingFreq 77, PendingMode 3,
// DelayTime 2, ResumeTime 10, PriorityTime 10, PriorityChannel 0, all boxes clear, COMPUTER.
const CommandRow kRows[] = {
    {"CHANNEL 999", R::Accepted, [](const App& a) { EXPECT_EQ(a.PendingChannel, 999); EXPECT_EQ(a.AfterFileRequest, 9); }},
    {"channel 12.7", R::Accepted, [](const App& a) { EXPECT_EQ(a.PendingChannel, 12); }},
    {"CHANNEL", R::Accepted, [](const App& a) { EXPECT_EQ(a.PendingChannel, 0); EXPECT_EQ(a.AfterFileRequest, 9); }},
    {"CHANNEL 1000", R::RangeError, [](const App& a) { EXPECT_EQ(a.PendingChannel, 77); EXPECT_EQ(a.AfterFileRequest, 5); }},
    {"CHANNEL -1", R::RangeError, [](const App& a) { EXPECT_EQ(a.PendingChannel, 77); }},
    {"DELAY 9999.4", R::Accepted, [](const App& a) { EXPECT_EQ(a.DelayTime, 9999); }},
    {"DELAY 2.5", R::Accepted, [](const App& a) { EXPECT_EQ(a.DelayTime, 2); }},
    {"DELAY 9999.6", R::RangeError, [](const App& a) { EXPECT_EQ(a.DelayTime, 2); }},
    {"DELAY -0.6", R::RangeError, [](const App& a) { EXPECT_EQ(a.DelayTime, 2); }},
    {"F 21474.83647", R::Accepted, [](const App& a) { EXPECT_EQ(a.PendingFreq, 2147483647); EXPECT_EQ(a.AfterFileRequest, 8); }},
    {"F 21474.83648", R::RangeError, [](const App& a) { EXPECT_EQ(a.PendingFreq, 77); EXPECT_EQ(a.AfterFileRequest, 5); }},
    {"f 146.52", R::Accepted, [](const App& a) { EXPECT_EQ(a.PendingFreq, 14652000); }},
    {"F", R::Accepted, [](const App& a) { EXPECT_EQ(a.PendingFreq, 0); EXPECT_EQ(a.AfterFileRequest, 8); }},
    {"F -1", R::RangeError, [](const App& a) { EXPECT_EQ(a.PendingFreq, 77); }},
    {"M AM", R::Accepted, [](const App& a) { EXPECT_EQ(a.PendingMode, 4); EXPECT_EQ(a.AfterFileRequest, 5); }},
    {"m usb  ", R::Accepted, [](const App& a) { EXPECT_EQ(a.PendingMode, 6); }},
    {"M n/a", R::RangeError, [](const App& a) { EXPECT_EQ(a.PendingMode, 3); }},
    {"M XYZ", R::RangeError, [](const App& a) { EXPECT_EQ(a.PendingMode, 3); }},
    {"HALT now", R::Accepted, [](const App& a) { EXPECT_EQ(a.AfterFileRequest, 0); }},
    {"MANUAL", R::Accepted, [](const App& a) { EXPECT_EQ(a.AfterFileRequest, 0); }},
    {"SCAN", R::Accepted, [](const App& a) { EXPECT_EQ(a.AfterFileRequest, 1); }},
    {"search", R::Accepted, [](const App& a) { EXPECT_EQ(a.AfterFileRequest, 2); }},
    {"LOAD", R::Accepted, [](const App& a) { EXPECT_EQ(a.AfterFileRequest, 3); }},
    {"bank on", R::Accepted, [](const App& a) { EXPECT_EQ(a.BanksOn, kTrue); }},
    {"BANK maybe", R::Accepted, [](const App& a) { EXPECT_EQ(a.BanksOn, kFalse); }},
    {"PRIORITY ON", R::Accepted, [](const App& a) { EXPECT_EQ(a.PriorityOn, kTrue); }},
    {"PRIORITY 42.9", R::Accepted, [](const App& a) { EXPECT_EQ(a.PriorityChannel, 42); EXPECT_EQ(a.PriorityOn, kFalse); }},
    {"PRIORITY", R::Accepted, [](const App& a) { EXPECT_EQ(a.PriorityChannel, 0); }},
    {"PRIORITY 1000", R::RangeError, [](const App& a) { EXPECT_EQ(a.PriorityChannel, 0); }},
    {"RESUME ON", R::Accepted, [](const App& a) { EXPECT_EQ(a.SignalResume, 1); EXPECT_EQ(a.ResumeTime, 10); }},
    {"RESUME 30", R::Accepted, [](const App& a) { EXPECT_EQ(a.ResumeTime, 30); EXPECT_EQ(a.SignalResume, 0); }},
    {"RESUME", R::Accepted, [](const App& a) { EXPECT_EQ(a.ResumeTime, 0); }},
    {"RESUME 10000", R::RangeError, [](const App& a) { EXPECT_EQ(a.ResumeTime, 10); }},
    {"PDELAY 20.9", R::Accepted, [](const App& a) { EXPECT_EQ(a.PriorityTime, 20); }},
    {"PDELAY -1", R::RangeError, [](const App& a) { EXPECT_EQ(a.PriorityTime, 10); }},
    {"MEMORY", R::Accepted, [](const App& a) { EXPECT_EQ(a.UseRadioMemory, 255); }},
    {"VFO", R::Accepted, [](const App& a) { EXPECT_EQ(a.UseRadioMemory, 0); }},
    {"NOSUCH 1 2 3", R::Accepted, [](const App& a) { EXPECT_EQ(a.AfterFileRequest, 5); }},
    {"CLEAR BOGUS", R::Accepted, [](const App& a) { EXPECT_EQ(a.Channels[4].Count, 3); }},
    {"CLEAR COUNTS", R::Accepted, [](const App& a) { EXPECT_EQ(a.Channels[4].Count, 0); EXPECT_EQ(a.Channels[0].Count, 3); }},
    {"CLEAR TIME", R::Accepted, [](const App& a) { EXPECT_EQ(a.Channels[4].Time, 0); EXPECT_EQ(a.Channels[0].Time, 4); }},
    {"CLEAR SIGNAL", R::Accepted, [](const App& a) { EXPECT_EQ(a.Channels[4].Signal, 0); EXPECT_EQ(a.Channels[0].Signal, 5); }},
    {"CLEAR SERVICE", R::Accepted, [](const App& a) { EXPECT_EQ(a.Channels[4].Service, ""); EXPECT_EQ(a.Channels[0].Service, "s"); }},
    {"CLEAR", R::Accepted,
     [](const App& a) {
       EXPECT_EQ(a.Channels[4].Freq, 0);
       EXPECT_EQ(a.Channels[4].Signal, 5);
       EXPECT_EQ(a.AfterFileRequest, 0);
       EXPECT_EQ(a.PendingFreq, 0);
       EXPECT_EQ(a.PendingChannel, 0);
       EXPECT_EQ(a.Request, 0);
     }},
};

class CommandTest : public FilesTest, public ::testing::WithParamInterface<CommandRow> {};

TEST_P(CommandTest, LeavesWhatTheRowSays) {
  app.AfterFileRequest = 5;
  app.PendingChannel = 77;
  app.PendingFreq = 77;
  app.PendingMode = 3;
  app.Request = 1;
  for (int i : {0, 4}) {
    Ch(i).Freq = 100;
    Ch(i).Count = 3;
    Ch(i).Time = 4;
    Ch(i).Signal = 5;
    Ch(i).Service = "s";
  }
  const CommandRow& row = GetParam();
  EXPECT_EQ(RunFileCommand(ctx, row.line), row.result) << row.line;
  row.check(app);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandTest, ::testing::ValuesIn(kRows));

// The main window's controls, recorded.
class RecordingControls : public OptionControls {
 public:
  void SetBankBox(int v) override { calls.push_back("bank" + std::to_string(v)); }
  void SetPriorityBox(int v) override { calls.push_back("prio" + std::to_string(v)); }
  void SetResumeBox(int v) override { calls.push_back("rsm" + std::to_string(v)); }
  std::string MemoryButtonCaption() const override { return caption; }
  void ClickMemoryButton() override {
    calls.push_back("membut");
    caption = caption == "RADIO" ? "COMPUTER" : "RADIO";
  }
  void SetPriorityChannelText(const std::string& text) override { calls.push_back("prioText " + text); }
  std::string caption = "COMPUTER";
  std::vector<std::string> calls;
};

TEST_F(FilesTest, CommandsWorkThroughTheWindowControls) {
  RecordingControls controls;
  ctx.controls = &controls;
  for (const char* line : {"BANK ON", "BANK OFF", "PRIORITY on", "PRIORITY 007", "RESUME OFF", "VFO", "MEMORY", "MEMORY", "VFO"})
    EXPECT_EQ(RunFileCommand(ctx, line), LineResult::Accepted);
  EXPECT_EQ(controls.calls, (std::vector<std::string>{"bank1", "bank0", "prio1", "prioText 7", "rsm0", "membut", "membut"}));
}

TEST_F(FilesTest, ClearWithASignalTurnsItOffAndLogs) {
  app.SignalLevel = 4;
  RunFileCommand(ctx, "CLEAR ALL");
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(Log().front(), "Cleared everything with CLEAR command in file");
}

TEST_F(FilesTest, SortCommandSortsTheStore) {
  Ch(3).Freq = 10000000;
  Ch(9).Freq = 20000000;
  RunFileCommand(ctx, "SORT");
  EXPECT_EQ(Ch(0).Freq, 20000000);
  EXPECT_EQ(Ch(1).Freq, 10000000);
  EXPECT_EQ(Ch(3).Freq, 0);
}

}  // namespace
}  // namespace sv::testing
