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

// Every row starts from: AfterFileRequest 5, Pending.Channel 77, Pending.Freq 77, Pending.Mode 3,
// DelayTime 2, ResumeTime 10, PriorityTime 10, PriorityChannel 0, all boxes clear, COMPUTER.
// What the commands that work through the main window's controls leave is a window test.
const CommandRow kRows[] = {
    {"CHANNEL 999", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Channel, 999); EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::RecallChannel); }},
    {"channel 12.7", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Channel, 12); }},
    {"CHANNEL", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Channel, 0); EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::RecallChannel); }},
    {"CHANNEL 1000", R::RangeError, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Channel, 77); EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::ChangeRadio); }},
    {"CHANNEL -1", R::RangeError, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Channel, 77); }},
    {"DELAY 9999.4", R::Accepted, [](const App& a) { EXPECT_EQ(a.Options.DelayTime, 9999); }},
    {"DELAY 2.5", R::Accepted, [](const App& a) { EXPECT_EQ(a.Options.DelayTime, 2); }},
    {"DELAY 9999.6", R::RangeError, [](const App& a) { EXPECT_EQ(a.Options.DelayTime, 2); }},
    {"DELAY -0.6", R::RangeError, [](const App& a) { EXPECT_EQ(a.Options.DelayTime, 2); }},
    {"F 21474.83647", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Freq, 2147483647); EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::Tune); }},
    {"F 21474.83648", R::RangeError, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Freq, 77); EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::ChangeRadio); }},
    {"f 146.52", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Freq, 14652000); }},
    {"F", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Freq, 0); EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::Tune); }},
    {"F -1", R::RangeError, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Freq, 77); }},
    {"M AM", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Mode, 4); EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::ChangeRadio); }},
    {"m usb  ", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Mode, 6); }},
    {"M n/a", R::RangeError, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Mode, 3); }},
    {"M XYZ", R::RangeError, [](const App& a) { EXPECT_EQ(a.Queue.Pending.Mode, 3); }},
    {"HALT now", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::Manual); }},
    {"MANUAL", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::Manual); }},
    {"SCAN", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::Scan); }},
    {"search", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::Search); }},
    {"LOAD", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::LoadAll); }},
    {"BANK maybe", R::Accepted, [](const App& a) { EXPECT_EQ(a.Options.BanksOn, kFalse); }},
    {"PRIORITY 1000", R::RangeError, [](const App& a) { EXPECT_EQ(a.Options.PriorityChannel, 0); }},
    {"RESUME 30", R::Accepted, [](const App& a) { EXPECT_EQ(a.Options.ResumeTime, 30); EXPECT_EQ(a.Options.SignalResume, 0); }},
    {"RESUME", R::Accepted, [](const App& a) { EXPECT_EQ(a.Options.ResumeTime, 0); }},
    {"RESUME 10000", R::RangeError, [](const App& a) { EXPECT_EQ(a.Options.ResumeTime, 10); }},
    {"PDELAY 20.9", R::Accepted, [](const App& a) { EXPECT_EQ(a.Options.PriorityTime, 20); }},
    {"PDELAY -1", R::RangeError, [](const App& a) { EXPECT_EQ(a.Options.PriorityTime, 10); }},
    {"NOSUCH 1 2 3", R::Accepted, [](const App& a) { EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::ChangeRadio); }},
    {"CLEAR BOGUS", R::Accepted, [](const App& a) { EXPECT_EQ(a.Store.Channels[4].Count, 3); }},
    {"CLEAR COUNTS", R::Accepted, [](const App& a) { EXPECT_EQ(a.Store.Channels[4].Count, 0); EXPECT_EQ(a.Store.Channels[0].Count, 3); }},
    {"CLEAR TIME", R::Accepted, [](const App& a) { EXPECT_EQ(a.Store.Channels[4].Time, 0); EXPECT_EQ(a.Store.Channels[0].Time, 4); }},
    {"CLEAR SIGNAL", R::Accepted, [](const App& a) { EXPECT_EQ(a.Store.Channels[4].Signal, 0); EXPECT_EQ(a.Store.Channels[0].Signal, 5); }},
    {"CLEAR SERVICE", R::Accepted, [](const App& a) { EXPECT_EQ(a.Store.Channels[4].Service, ""); EXPECT_EQ(a.Store.Channels[0].Service, "s"); }},
    {"CLEAR", R::Accepted,
     [](const App& a) {
       EXPECT_EQ(a.Store.Channels[4].Freq, 0);
       EXPECT_EQ(a.Store.Channels[4].Signal, 5);
       EXPECT_EQ(a.Queue.AfterFileRequest, RequestCode::Manual);
       EXPECT_EQ(a.Queue.Pending.Freq, 0);
       EXPECT_EQ(a.Queue.Pending.Channel, 0);
       EXPECT_EQ(a.Queue.Request, RequestCode::Manual);
     }},
};

class CommandTest : public FilesTest, public ::testing::WithParamInterface<CommandRow> {};

TEST_P(CommandTest, LeavesWhatTheRowSays) {
  app.Queue.AfterFileRequest = RequestCode::ChangeRadio;
  app.Queue.Pending.Channel = 77;
  app.Queue.Pending.Freq = 77;
  app.Queue.Pending.Mode = 3;
  app.Queue.Request = RequestCode::Scan;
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

TEST_F(FilesTest, CommandsWorkThroughTheWindowControls) {
  for (const char* line : {"BANK ON", "BANK OFF", "PRIORITY on", "PRIORITY 007", "RESUME OFF", "VFO", "MEMORY", "MEMORY", "VFO"})
    EXPECT_EQ(RunFileCommand(ctx, line), LineResult::Accepted);
  EXPECT_EQ(display.calls, (std::vector<std::string>{"SetBankBox 1", "SetBankBox 0", "SetPriorityBox 1",
                                                     "SetPriorityChannelText 7", "SetResumeBox 0",
                                                     "ClickMemoryButton", "ClickMemoryButton"}));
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
