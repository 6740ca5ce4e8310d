// Recording when things go wrong, with the real program: the input unplugged during a hit, no
// sound server at all, the program killed while it writes, a disk that fills.

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "pulse_server.h"
#include "recording_run.h"
#include "tone_feeder.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

ToneAt OnOff(milliseconds t, int onMs, int offMs) {
  return t.count() % (onMs + offMs) < onMs ? ToneAt{1000, 0.5} : ToneAt{};
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool IsTemporary(const std::string& file) { return fs::path(file).filename().string().starts_with('.'); }

// The adapter is pulled out during the second hit and put back before the third: the second
// file ends whole where the sound stopped, one line says so, and the third hit is recorded.
TEST(RecordingFaults, AnInputUnpluggedDuringAHitEndsItsFileWholeAndIsPickedUpAgain) {
  RecordingRun run("sv-rec-unplug");
  PulseServer pulse(run.Dir() / "pulse");
  ASSERT_EQ(pulse.Error(), "") << "the sound server must start for this test";
  run.Configure(std::string("DEVICE=") + kSourceName + "\nFORMAT=wav\nPREROLL_MS=500\nPOSTROLL_MS=500\n");
  run.StartRadio(2000, 2000);
  ToneFeeder feeder(pulse.SourcePipe(), [](milliseconds t) { return OnOff(t, 2000, 2000); });
  const auto start = feeder.Start();
  run.StartProgram({}, pulse.ClientEnv());
  std::this_thread::sleep_until(start + 5000ms);  // a second into the second hit
  ASSERT_TRUE(pulse.RemoveSource());
  ASSERT_TRUE(run.Program().WaitForText("Recording: sound input lost", 5s)) << run.Program().Output();
  std::this_thread::sleep_until(start + 6500ms);
  ASSERT_TRUE(pulse.AddSource());
  ASSERT_TRUE(run.WaitForRows(3, 20s)) << run.Program().Output();
  std::this_thread::sleep_for(1000ms);
  ASSERT_EQ(run.Program().Stop(SIGTERM), 0) << run.Program().Errors();

  const std::string log = run.Program().Output();
  EXPECT_EQ(Count(log, "Recording: sound input lost"), 1) << log;
  const auto rows = run.Rows();
  ASSERT_GE(rows.size(), 3u);
  const SoundRead cut = ReadSound(run.Recordings() / rows[1].audio);
  ASSERT_TRUE(cut.opened) << rows[1].audio;
  // Half a second of pre-roll and about a second of the hit, then the adapter was gone.
  EXPECT_NEAR(double(cut.samples.size()) / kTestRate, 1.5, 0.4);
  EXPECT_NEAR(Pitch(cut.samples, kTestRate * 6 / 10, kTestRate / 2), 1000, 10);
  const SoundRead back = ReadSound(run.Recordings() / rows[2].audio);
  ASSERT_TRUE(back.opened) << rows[2].audio;
  EXPECT_GE(FirstLoud(back.samples, 0.25), 0) << "the third hit has its tone";
  for (const std::string& file : run.Files()) EXPECT_FALSE(IsTemporary(file)) << file;
}

// No sound server at all: one line says so, scanning goes on, the hits are logged without
// recordings.
TEST(RecordingFaults, NoSoundServerIsSaidOnceAndScanningGoesOn) {
  RecordingRun run("sv-rec-noserver");
  run.Configure("");
  run.StartRadio(1000, 1000);
  run.StartProgram({}, {"PULSE_SERVER=unix:" + (run.Dir() / "no-such-server").string(),
                        "PULSE_RUNTIME_PATH=" + (run.Dir() / "run").string(),
                        "XDG_RUNTIME_DIR=" + run.Dir().string()});
  ASSERT_TRUE(run.WaitForRows(3, 20s)) << run.Program().Output();
  ASSERT_EQ(run.Program().Stop(SIGTERM), 0) << run.Program().Errors();
  const std::string log = run.Program().Output();
  EXPECT_EQ(Count(log, "Recording: no default sound input ("), 1) << log;
  for (const LogRow& row : run.Rows()) EXPECT_EQ(row.audio, "") << row.start;
  EXPECT_TRUE(run.Files().empty());
}

// Killed while it writes: no final name ever holds a damaged file, and the next start tidies
// what the killed run left.
TEST(RecordingFaults, AKilledRunLeavesNoDamagedFileAndTheNextStartTidies) {
  RecordingRun run("sv-rec-kill");
  const fs::path pipe = run.Dir() / "audio.pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
  run.Configure("PREROLL_MS=1000\nPOSTROLL_MS=500\n");
  run.StartRadio(1500, 1500);
  ToneFeeder feeder(pipe, [](milliseconds t) { return OnOff(t, 1500, 1500); });
  const auto start = feeder.Start();
  run.StartProgram({"--audio-input", pipe.string()}, {});
  std::this_thread::sleep_until(start + 3700ms);  // inside the second hit
  EXPECT_EQ(run.Program().Stop(SIGKILL), -1);

  int temporaries = 0;
  for (const std::string& file : run.Files()) {
    if (IsTemporary(file)) {
      ++temporaries;
      continue;
    }
    const SoundRead read = ReadSound(run.Recordings() / file);
    EXPECT_TRUE(read.opened) << file;
    EXPECT_GT(read.samples.size(), std::size_t{kTestRate}) << file;
  }
  EXPECT_EQ(temporaries, 1) << "the second hit's file was under way";

  run.StartProgram({"--audio-input", pipe.string()}, {});
  EXPECT_TRUE(run.Program().WaitForText("Recording: 1 unfinished file of an earlier run removed", 10s))
      << run.Program().Output();
  ASSERT_EQ(run.Program().Stop(SIGTERM), 0);
  for (const std::string& file : run.Files()) EXPECT_FALSE(IsTemporary(file)) << file;
}

// A disk that fills (a small tmpfs): the file is cut back to what was written whole and plays,
// the message log says so once for the whole outage, and scanning goes on.
TEST(RecordingFaults, AFullDiskCutsTheFileBackPlayableAndIsSaidOnce) {
  RecordingRun run("sv-rec-full");
  fs::create_directories(run.Recordings());
  // Room for about two seconds of WAV.
  if (::mount("tmpfs", run.Recordings().c_str(), "tmpfs", 0, "size=192k,mode=0700") != 0)
    GTEST_FAIL() << "a small tmpfs is needed for this test and could not be mounted: " << std::strerror(errno);
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{run.Recordings()};
  const fs::path pipe = run.Dir() / "audio.pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
  run.Configure("FORMAT=wav\nPREROLL_MS=500\nPOSTROLL_MS=500\n");
  run.StartRadio(1500, 1000);
  ToneFeeder feeder(pipe, [](milliseconds t) { return OnOff(t, 1500, 1000); });
  run.StartProgram({"--audio-input", pipe.string()}, {});
  ASSERT_TRUE(run.WaitForRows(3, 20s)) << run.Program().Output();
  std::this_thread::sleep_for(700ms);
  ASSERT_EQ(run.Program().Stop(SIGTERM), 0) << run.Program().Errors();

  const std::string log = run.Program().Output();
  EXPECT_EQ(Count(log, "Recording cut short: ") + Count(log, "Recording not written: "), 1) << log;
  bool cutShort = false;
  for (const std::string& file : run.Files()) {
    EXPECT_FALSE(IsTemporary(file)) << file;
    const SoundRead read = ReadSound(run.Recordings() / file);
    ASSERT_TRUE(read.opened) << file;
    EXPECT_NEAR(Pitch(read.samples, 0, read.samples.size()), 1000, 20) << file;
    cutShort |= fs::file_size(run.Recordings() / file) < 100'000 * 3;
  }
  EXPECT_TRUE(cutShort);
}

}  // namespace
}  // namespace sv::testing
