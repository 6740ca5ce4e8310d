// The persistent hit log: one CSV line per hit when its signal is let go or at exit, a header on a
// new file, nothing while "Logging" is off, and a log that cannot be written (or is no regular
// file) reported once.

#include "engine/hit_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine_fixture.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "start,duration_s,channel,frequency_mhz,mode,strongest,service,audio\n";

struct LineCase {
  std::int32_t freq;
  std::uint8_t mode;
  std::int64_t durationMs;
  int offset;
  const char* service;
  const char* expected;
  const char* audio = "";
};

TEST(HitLogLine, Fields) {
  const DateTime start = DateTime{std::chrono::local_days{std::chrono::year{2026} / 12 / 16}} + std::chrono::hours{14} +
                         std::chrono::minutes{30} + std::chrono::seconds{5};
  const LineCase cases[] = {
      {14652000, 1, 12340, 60, "Repeater", "2026-12-16T14:30:05+01:00,12.3,12,146.52000,FM,9,Repeater,\n"},
      {1, 0, 0, 0, "", "2026-12-16T14:30:05+00:00,0.0,12,0.00001,n/a,9,,\n"},
      {999999999, 8, 49, -300, "", "2026-12-16T14:30:05-05:00,0.0,12,9999.99999,CW,9,,\n"},
      {45000000, 4, 50, 0, "Air, tower", "2026-12-16T14:30:05+00:00,0.1,12,450.00000,AM,9,\"Air, tower\",\n"},
      {45000000, 6, 3599960, 0, "say \"hi\"", "2026-12-16T14:30:05+00:00,3600.0,12,450.00000,USB,9,\"say \"\"hi\"\"\",\n"},
      // The recording's name is the trailing field, quoted like any other when it must be.
      {14652000, 1, 3000, 60, "", "2026-12-16T14:30:05+01:00,3.0,12,146.52000,FM,9,,2026-12-16/a.opus\n",
       "2026-12-16/a.opus"},
      {14652000, 1, 3000, 60, "", "2026-12-16T14:30:05+01:00,3.0,12,146.52000,FM,9,,\"x,y.wav\"\n", "x,y.wav"},
  };
  for (const LineCase& c : cases) {
    HitRecord hit{start, {}, 12, c.freq, c.mode, 9, c.service};
    hit.audio = c.audio;
    EXPECT_EQ(HitLogLine(hit, std::chrono::milliseconds{c.durationMs}, c.offset), c.expected);
  }
}

class HitLogTest : public EngineTest {
 protected:
  HitLogTest() {
    engine.hitLog.path = root_ / "state" / "hits.csv";
    engine.hitLog.utcOffsetMinutes = [](DateTime) { return 60; };
    app.Options.LoggingOn = 1;
    app.IniPath = root_ / "SORVANTA.INI";
  }
  std::string LogText() const {
    std::ostringstream out;
    out << std::ifstream(engine.hitLog.path, std::ios::binary).rdbuf();
    return out.str();
  }
  int LoggedLinesContaining(const std::string& text) const {
    int n = 0;
    for (const std::string& line : app.MessageLines) n += line.find(text) != std::string::npos;
    return n;
  }
  sv::testing::ScratchDir scratch_{"sv-hitlog"};
  fs::path root_ = scratch_.path();
};

TEST_F(HitLogTest, EachHitIsOneLineWrittenWhenItsSignalIsLetGo) {
  app.Cur.Channel = 12;
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  app.Store.Channels[12].Service = "Calling channel";
  // The signal rises and falls: the strongest level is kept, not the last one.
  radio.signal = [this](const App&) {
    const auto t = host.Elapsed();
    return t < 1s ? 4 : t < 2s ? 9 : t < 3s ? 6 : 0;
  };
  engine.HandleSignal();
  EXPECT_EQ(LogText(), std::string(kHeader) + "2026-12-16T14:30:00+01:00,3.0,12,146.52000,FM,9,Calling channel,\n");

  // A second hit, later and elsewhere, is appended under the same header.
  app.Cur.Channel = 7;
  app.Cur.Freq = 4500000;
  app.Cur.Mode = 4;
  const auto second = host.Elapsed();
  radio.signal = [this, second](const App&) { return host.Elapsed() < second + 1500ms ? 3 : 0; };
  engine.HandleSignal();
  EXPECT_EQ(LogText(), std::string(kHeader) + "2026-12-16T14:30:00+01:00,3.0,12,146.52000,FM,9,Calling channel,\n" +
                           "2026-12-16T14:30:03+01:00,1.5,7,45.00000,AM,3,,\n");
}

TEST_F(HitLogTest, NothingIsWrittenWhileLoggingIsOff) {
  app.Options.LoggingOn = 0;
  radio.signal = OneShot(5);
  engine.HandleSignal();
  EXPECT_EQ(app.Store.Channels[0].Count, 1) << "the hit itself is handled as always";
  EXPECT_FALSE(fs::exists(engine.hitLog.path));
  EXPECT_EQ(engine.hits.OpenHits(), 0u);
}

TEST_F(HitLogTest, HitStillHeldAtExitIsWritten) {
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  radio.signal = [](const App&) { return 8; };
  host.After(2s, [this] { app.ExitProgram(); });
  EXPECT_THROW(engine.HandleSignal(), ProgramEnded);
  EXPECT_EQ(LogText(), std::string(kHeader) + "2026-12-16T14:30:00+01:00,2.0,0,146.52000,FM,8,,\n");
  EXPECT_TRUE(fs::exists(app.IniPath)) << "the configuration is still written";
}

TEST_F(HitLogTest, UnwritableLogIsReportedOnceAndListeningGoesOn) {
  std::ofstream(root_ / "plain") << "x";
  engine.hitLog.path = root_ / "plain" / "hits.csv";
  for (int hit = 0; hit < 3; ++hit) {
    radio.signal = OneShot(5);
    engine.HandleSignal();
  }
  EXPECT_EQ(app.Store.Channels[0].Count, 3);
  EXPECT_EQ(LoggedLinesContaining("Hit log not written: " + engine.hitLog.path.string()), 1);

  // Once the log can be written again, lines go on; a later outage is a new report.
  fs::remove(root_ / "plain");
  radio.signal = OneShot(5);
  engine.HandleSignal();
  EXPECT_NE(LogText().find(kHeader), std::string::npos);
  fs::remove_all(root_ / "plain");
  std::ofstream(root_ / "plain") << "x";
  radio.signal = OneShot(5);
  engine.HandleSignal();
  EXPECT_EQ(LoggedLinesContaining("Hit log not written"), 2);
}

TEST_F(HitLogTest, LogThatIsNoRegularFileIsReportedOnceAndListeningGoesOn) {
  // A FIFO with a reader takes every line down the pipe; one without a reader would hold the
  // first hit in open() for ever. Neither is a log.
  const fs::path fifo = root_ / "hits.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::vector<fs::path> files = {fifo};
  if (fs::exists("/dev/null")) files.emplace_back("/dev/null");
  const fs::path regular = engine.hitLog.path;
  for (const fs::path& file : files) {
    engine.hitLog.path = file;
    for (int hit = 0; hit < 3; ++hit) {
      radio.signal = OneShot(5);
      engine.HandleSignal();
    }
    EXPECT_EQ(LoggedLinesContaining("Hit log not written: " + file.string() + " (not a regular file)"), 1) << file;
    // A line written to a regular file ends the outage before the next case.
    engine.hitLog.path = regular;
    radio.signal = OneShot(5);
    engine.HandleSignal();
  }
  EXPECT_EQ(app.Store.Channels[0].Count, 4 * static_cast<int>(files.size()));
  const std::string text = LogText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + static_cast<int>(files.size())) << text;
  char buf[16];
  EXPECT_EQ(::read(reader, buf, sizeof buf), 0) << "nothing went down the pipe";
  ::close(reader);
}

TEST_F(HitLogTest, PriorityHitInsideAHoldIsWrittenFirst) {
  // Nested hits: the priority visit's hit ends while the outer hit is still held.
  HitTracker& log = engine.hits;
  app.Cur.Channel = 3;
  app.Cur.Freq = 14600300;
  app.Cur.Mode = 1;
  app.SignalLevel = 5;
  log.Begin();
  host.Advance(1s);
  app.Cur.Channel = 9;
  app.Cur.Freq = 14600900;
  app.SignalLevel = 2;
  log.Begin();
  host.Advance(500ms);
  log.End();
  host.Advance(1s);
  app.SignalLevel = 7;
  log.Hold();
  log.EndAll();
  const std::string text = LogText();
  EXPECT_EQ(text, std::string(kHeader) + "2026-12-16T14:30:01+01:00,0.5,9,146.00900,FM,2,,\n" +
                      "2026-12-16T14:30:00+01:00,2.5,3,146.00300,FM,7,,\n");
}

}  // namespace
}  // namespace sv::testing
