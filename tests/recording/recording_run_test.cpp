// A headless scan records each hit from a real sound server: the receiver's line-out is a pipe
// source of the test's own PulseAudio server, fed with a tone exactly while radiosim's signal is
// on (and a marker tone just before), silence otherwise.

#include <regex>

#include <gtest/gtest.h>

#include "pulse_server.h"
#include "recording_run.h"
#include "tone_feeder.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr int kOnMs = 3000;
constexpr int kOffMs = 3000;
constexpr double kToneHz = 1000;
constexpr double kToneLevel = 0.5;
constexpr double kMarkerHz = 500;
constexpr milliseconds kMarker{400};

// The signal's schedule, as radiosim keeps it from its start; the marker ends as the signal
// comes on.
ToneAt Receiver(milliseconds t) {
  const auto phase = t.count() % (kOnMs + kOffMs);
  if (phase < kOnMs) return {kToneHz, kToneLevel};
  if (phase >= kOnMs + kOffMs - kMarker.count()) return {kMarkerHz, 0.2};
  return {};
}

TEST(RecordingRun, EachHitOfAScanIsRecordedFromThePrerollToThePostroll) {
  RecordingRun run("sv-rec-pulse");
  PulseServer pulse(run.Dir() / "pulse");
  ASSERT_EQ(pulse.Error(), "") << "the sound server must start for this test";
  run.Configure("PREROLL_MS=2000\nPOSTROLL_MS=1000\n");
  run.StartRadio(kOnMs, kOffMs);
  ToneFeeder feeder(pulse.SourcePipe(), Receiver);
  run.StartProgram({}, pulse.ClientEnv());
  // The first hit starts with the run; the second has its whole pre-roll.
  ASSERT_TRUE(run.WaitForRows(2, 20s)) << run.Program().Output() << run.Program().Errors();
  std::this_thread::sleep_for(1500ms);  // the post-roll
  ASSERT_EQ(run.Program().Stop(SIGTERM), 0) << run.Program().Errors();

  const std::vector<LogRow> rows = run.Rows();
  ASSERT_GE(rows.size(), 2u);
  const std::regex name(R"(\d{4}-\d{2}-\d{2}/\d{8}T\d{6}[+-]\d{4}_ch001_146\.52000\.opus)");
  for (const LogRow& row : rows) {
    SCOPED_TRACE(row.start + " " + row.audio);
    EXPECT_TRUE(std::regex_match(row.audio, name));
    // The day folder and the time in the name are the row's own.
    EXPECT_EQ(row.audio.substr(0, 10), row.start.substr(0, 10));
    const std::string compact = row.start.substr(0, 4) + row.start.substr(5, 2) + row.start.substr(8, 2) + "T" +
                                row.start.substr(11, 2) + row.start.substr(14, 2) + row.start.substr(17, 2);
    EXPECT_NE(row.audio.find(compact), std::string::npos);
  }
  // One file per hit, and nothing else (no temporary left).
  std::vector<std::string> named;
  for (const LogRow& row : rows) named.push_back(row.audio);
  std::sort(named.begin(), named.end());
  EXPECT_EQ(run.Files(), named);

  const SoundRead read = ReadSound(run.Recordings() / rows[1].audio);
  ASSERT_TRUE(read.opened);
  ASSERT_EQ(read.rate, kTestRate);
  const auto& s = read.samples;
  const double seconds = double(s.size()) / kTestRate;
  const double on = double(FirstLoud(s, 0.25)) / kTestRate;
  const double off = double(LastLoud(s, 0.25)) / kTestRate;
  ASSERT_GE(on, 0) << "no tone in the file";
  // The hit is the signal's 3 s; the file begins 2 s before it and ends 1 s after it.
  EXPECT_NEAR(on, 2.0, 0.3) << seconds;
  EXPECT_NEAR(off - on, rows[1].duration, 0.3);
  EXPECT_NEAR(seconds - off, 1.0, 0.3) << seconds;
  const auto mid = static_cast<std::size_t>((on + 0.5) * kTestRate);
  EXPECT_NEAR(Pitch(s, mid, kTestRate * 2), kToneHz, 10);
  EXPECT_NEAR(Rms(s, mid, kTestRate * 2), kToneLevel / std::sqrt(2.0), 0.05);
  // Sound from before the hit was detected: the marker, just before the tone.
  const auto marker = static_cast<std::size_t>((on - 0.3) * kTestRate);
  EXPECT_NEAR(Pitch(s, marker, kTestRate / 5), kMarkerHz, 10);
  EXPECT_LT(Rms(s, 0, static_cast<std::size_t>((on - 0.6) * kTestRate)), 0.01) << "silence while the signal is off";
}

}  // namespace
}  // namespace sv::testing
