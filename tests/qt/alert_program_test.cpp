// The programs of alert rules, run for real: the hit in the environment and nothing of it in the
// arguments, a service text that would mean something to a shell, a program that hangs, a burst
// of hits, a program that fails.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/alert_program.h"
#include "qt/alert_program_runner.h"
#include "qt_loop.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What the probe wrote: one line a run, its items apart.
std::vector<std::string> Items(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  // The separator is a control character, not a newline, so an item may itself hold line breaks.
  // The separator after the last item adds no empty item, as getline finds nothing behind it.
  for (std::string item; std::getline(in, item, '\x1f');) out.push_back(item);
  return out;
}

// The fields are picked to show each conversion AlertEnvironment makes: the frequency is in units
// of 10 Hz, the start is a local time without an offset, and the audio path is relative to the
// recordings folder.
HitEvent SampleHit(std::string service) {
  HitEvent e;
  e.phase = HitPhase::End;
  e.hit.start = DateTime{std::chrono::local_days{std::chrono::year{2027} / 1 / 3}} + 23h + 5min + 7s;
  e.hit.channel = 12;
  e.hit.freq = 14652000;
  e.hit.mode = 1;
  e.hit.strongest = 9;
  e.hit.service = std::move(service);
  e.hit.audio = "2027-01-03/230507-ch012.ogg";
  e.held = 4250ms;
  return e;
}

class AlertPrograms : public ::testing::Test {
 protected:
  // Declared before the runner, so it is destroyed after it: the runner's callback writes into
  // this vector.
  std::vector<std::string> log;
  AlertProgramRunner runner{[this](const std::string& line) { log.push_back(line); }};
  ScratchDir scratch{"sv-alert-program"};
  fs::path out = scratch / "probe.txt";
  std::string Logged() const {
    std::string all;
    for (const auto& l : log) all += l + "\n";
    return all;
  }
};

TEST_F(AlertPrograms, TheProgramGetsTheHitInItsEnvironmentAndNothingAShellWouldRead) {
  const fs::path marker = scratch / "marker";
  // Command substitution in both forms, both kinds of quotes and a line break with a command
  // behind it. Were a shell to read the text, one of the touch commands could create the marker,
  // which is checked at the end.
  const std::string service = "$(touch " + marker.string() + ") `touch " + marker.string() +
                              "` \"quoted\" 'single'\nsecond line; touch " + marker.string();
  const HitEvent hit = SampleHit(service);
  // The rule's arguments as written, quotes keeping a blank inside one.
  const auto args = SplitArguments(out.string() + " ok \"two words\" $HOME");
  runner.Run(SV_ALERT_PROBE, args, AlertEnvironment(hit, "/srv/recordings", 60));
  // The newline is the last byte of the probe's record, so finding one shows that the record has
  // been written. Running falling to 0 shows that the runner has noticed the exit too.
  ASSERT_TRUE(RunLoopUntil([&] { return ReadFile(out).find('\n') != std::string::npos && runner.Running() == 0; }, 10s))
      << Logged();
  // Cut at the last newline, not the first: the service text holds one of its own, and its item
  // has to stay whole.
  const std::vector<std::string> items = Items(ReadFile(out).substr(0, ReadFile(out).rfind('\n')));
  auto has = [&](const std::string& item) { return std::find(items.begin(), items.end(), item) != items.end(); };
  EXPECT_TRUE(has("arg[1]=" + out.string()));
  EXPECT_TRUE(has("arg[2]=ok"));
  EXPECT_TRUE(has("arg[3]=two words"));
  EXPECT_TRUE(has("arg[4]=$HOME")) << "nothing is expanded";
  EXPECT_FALSE(has("arg[5]="));
  // 14652000 units of 10 Hz are 146520000 Hz.
  EXPECT_TRUE(has("SORVANTA_FREQUENCY_HZ=146520000"));
  EXPECT_TRUE(has("SORVANTA_CHANNEL=12"));
  EXPECT_TRUE(has("SORVANTA_MODE=FM"));
  EXPECT_TRUE(has("SORVANTA_SERVICE=" + service));
  EXPECT_TRUE(has("SORVANTA_STRENGTH=9"));
  EXPECT_TRUE(has("SORVANTA_START=2027-01-03T23:05:07+01:00"));
  // 4250 ms is 4.25 s, a tie that goes up to 4.3; rounding ties to even would give 4.2.
  EXPECT_TRUE(has("SORVANTA_DURATION_S=4.3"));
  EXPECT_TRUE(has("SORVANTA_AUDIO=/srv/recordings/2027-01-03/230507-ch012.ogg"));
  EXPECT_TRUE(has("stdin=eof"));
  EXPECT_FALSE(fs::exists(marker)) << "the service text ran something";
  EXPECT_TRUE(log.empty()) << Logged();
}

TEST_F(AlertPrograms, AProgramThatHangsIsEndedAfterItsLimit) {
  runner.SetTimeLimit(300ms);
  runner.Run(SV_ALERT_PROBE, {out.string(), "sleep", "60000"}, {});
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunLoopUntil([&] { return runner.Running() == 0; }, 10s)) << Logged();
  // The probe was asked to sleep for 60 s, so an end within 5 s can't be its own.
  EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
  ASSERT_EQ(log.size(), 1u) << Logged();
  EXPECT_EQ(log[0], "Alert program " SV_ALERT_PROBE " ended after its limit of 0.3 s");
  EXPECT_EQ(ReadFile(out), "start\n") << "it never came to its end";
}

TEST_F(AlertPrograms, FiveHitsInOneSecondRunAtMostTheLimitAtOnce) {
  for (int n = 0; n < 5; ++n) runner.Run(SV_ALERT_PROBE, {out.string(), "sleep", "400"}, {});
  // Read before the event loop has run, while the first probes still have most of their 400 ms to
  // go, so the count stands at the limit.
  EXPECT_EQ(runner.Running(), AlertProgramRunner::kMaxRunning);
  // A run writes "start\n" and "end\n", 6 + 4 = 10 bytes, so five complete runs make 50.
  ASSERT_TRUE(RunLoopUntil([&] { return runner.Running() == 0 && ReadFile(out).size() == 5 * 10; }, 15s))
      << ReadFile(out) << Logged();
  // The probes' own record: never more than the limit between a start and its end.
  int now = 0, most = 0, starts = 0;
  std::istringstream in(ReadFile(out));
  for (std::string line; std::getline(in, line);) {
    // Goes up at a start and down at an end, so its peak is the number of probes that overlapped.
    now += line == "start" ? 1 : -1;
    starts += line == "start";
    most = std::max(most, now);
  }
  EXPECT_EQ(starts, 5) << "the ones beyond the limit waited their turn";
  EXPECT_LE(most, static_cast<int>(AlertProgramRunner::kMaxRunning));
  EXPECT_TRUE(log.empty()) << Logged();
}

TEST_F(AlertPrograms, ABurstBeyondTheQueueIsDroppedWithOneLine) {
  // All 20 calls are made without running the loop in between, so those that find both the running
  // places and the queue full are dropped.
  for (int n = 0; n < 20; ++n) runner.Run(SV_ALERT_PROBE, {out.string(), "sleep", "100"}, {});
  ASSERT_TRUE(RunLoopUntil([&] { return runner.Running() == 0; }, 15s)) << Logged();
  // Leaves time for a surplus log line to arrive before the lines are counted.
  RunLoopFor(100ms);
  std::istringstream in(ReadFile(out));
  int runs = 0;
  for (std::string line; std::getline(in, line);) runs += line == "start";
  EXPECT_EQ(runs, static_cast<int>(AlertProgramRunner::kMaxRunning + AlertProgramRunner::kMaxWaiting));
  ASSERT_EQ(log.size(), 1u) << Logged();
  EXPECT_NE(log[0].find("too many at once"), std::string::npos);
}

TEST_F(AlertPrograms, AFailureIsOneLineWithItsStatusAndFirstErrorLine) {
  const struct {
    std::string program;
    std::vector<std::string> args;
    // Only the beginning of the expected log line: the check uses starts_with, so whatever follows
    // it is left open.
    std::string line;
  } cases[] = {
      {SV_ALERT_PROBE, {out.string(), "fail"},
       "Alert program " SV_ALERT_PROBE " failed with exit status 3: boom: the probe was told to fail"},
      {(scratch / "no-such-program").string(), {}, "Alert program " + (scratch / "no-such-program").string() + " could not be started"},
  };
  for (const auto& c : cases) {
    // The cases share one runner and one log, so a line left from the case before would satisfy
    // the wait at once.
    log.clear();
    runner.Run(c.program, c.args, {});
    ASSERT_TRUE(RunLoopUntil([&] { return runner.Running() == 0 && !log.empty(); }, 10s)) << c.program;
    // A second report of the same failure would turn up here and break the count of one.
    RunLoopFor(50ms);
    ASSERT_EQ(log.size(), 1u) << Logged();
    EXPECT_TRUE(log[0].starts_with(c.line)) << log[0];
  }
}

}  // namespace
}  // namespace sv::testing
