// The recorder between an input and the worker: a file per hit from the pre-roll to the post-roll
// by the sound stream's own clock, never reaching back before the tune, split past the longest
// file, and each fault (no input, input lost, a folder that takes no files) said once.

#include "files/recording/recorder.h"

#include <fstream>

#include <gtest/gtest.h>

#include "files/recording/recording_names.h"
#include "scratch_dir.h"
#include "sound_samples.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

class FakeInput : public AudioInput {
 public:
  bool Start(const std::string& device, std::string& why) override {
    ++starts;
    lastDevice = device;
    if (!available) {
      why = "Connection refused";
      return false;
    }
    running = true;
    return true;
  }
  void Stop() override { running = false; }
  bool Running() const override { return running; }

  void Unplug() {
    running = false;
    available = false;
    onLost("device gone");
  }

  bool available = true;
  bool running = false;
  int starts = 0;
  std::string lastDevice;
};

constexpr std::size_t kBlock = kTestRate / 50;  // 20 ms, as a sound server hands them over

class RecorderTest : public ::testing::Test {
 protected:
  RecorderTest() {
    settings.enabled = true;
    settings.format = RecordingFormat::Wav;  // lossless: samples compare exactly
    settings.folder = (scratch / "rec").string();
    recorder.utcOffsetMinutes = [](DateTime) { return 60; };
    recorder.SetInput(input);
  }

  // Feeds `seconds` of a tone (0 Hz: silence) in blocks, the host clock moving with the sound.
  void Play(double seconds, double hz = 0, double amplitude = 0.5) {
    const auto total = static_cast<std::size_t>(seconds * kTestRate);
    for (std::size_t done = 0; done < total; done += kBlock) {
      const auto block = hz > 0 ? Tone(hz, amplitude, kBlock, fed) : std::vector<std::int16_t>(kBlock, 0);
      fed += kBlock;
      now += 20ms;
      if (input.Running()) input.onSamples(block);
    }
  }

  RecordingHit Hit(std::uint64_t serial, milliseconds tunedAt = 0ms) {
    RecordingHit hit;
    hit.serial = serial;
    hit.start = DateTime{local_days{year{2027} / 1 / 3}} + hours{14} + minutes{30} + seconds{serial};
    hit.began = now;
    hit.tunedAt = tunedAt;
    hit.channel = 12;
    hit.freqHz = 146'520'000;
    return hit;
  }

  SoundRead Finished(const std::string& name) {
    recorder.Worker().Drain();
    recorder.Collect();
    const auto path = RecordingPath(settings.folder, name);
    return path ? ReadSound(*path) : SoundRead{};
  }

  int LinesWith(const std::string& text) const {
    int n = 0;
    for (const auto& line : lines) n += line.find(text) != std::string::npos;
    return n;
  }

  ScratchDir scratch{"sv-recorder"};
  RecordingSettings settings;
  FakeInput input;
  milliseconds now{100'000};
  std::size_t fed = 0;
  std::vector<std::string> lines;
  Recorder recorder{[this] { return now; }, [this](const std::string& line) { lines.push_back(line); }};
};

TEST_F(RecorderTest, AHitsFileRunsFromThePrerollToThePostroll) {
  recorder.Apply(settings);
  ASSERT_TRUE(input.Running());
  Play(3);
  Play(0.5, 500);  // a marker just before the signal is noticed
  const std::string name = recorder.Begin(Hit(1));
  EXPECT_EQ(name, "2027-01-03/20270103T143001+0100_ch012_146.52000.wav");
  Play(3, 1000);
  EXPECT_EQ(recorder.End(1), name);
  Play(2);
  EXPECT_EQ(recorder.OpenFiles(), 0u);
  const SoundRead read = Finished(name);
  ASSERT_TRUE(read.opened) << name;
  // 2 s before, the 3 s of the hit, 1 s after: by the stream's count of samples.
  EXPECT_EQ(read.samples.size(), std::size_t{6} * kTestRate);
  EXPECT_NEAR(Pitch(read.samples, kTestRate * 3 / 2 + 100, kTestRate / 3), 500, 3);  // the marker
  EXPECT_LT(Rms(read.samples, 0, kTestRate * 3 / 2 - 100), 0.001);
  EXPECT_NEAR(Pitch(read.samples, 2 * kTestRate, 3 * kTestRate), 1000, 3);
  EXPECT_LT(Rms(read.samples, 5 * kTestRate + 100, kTestRate - 200), 0.001);
  EXPECT_TRUE(lines.empty());
}

TEST_F(RecorderTest, ThePrerollNeverReachesBackBeforeTheTune) {
  settings.prerollMs = 2000;
  recorder.Apply(settings);
  Play(1, 300);  // another channel's sound
  const milliseconds tuned = now;
  Play(3);
  Play(0.5, 500);
  const std::string name = recorder.Begin(Hit(1, tuned + 3000ms));  // tuned half a second before the hit
  Play(1, 1000);
  recorder.End(1);
  Play(2);
  const SoundRead read = Finished(name);
  ASSERT_TRUE(read.opened);
  EXPECT_EQ(read.samples.size(), std::size_t{kTestRate} / 2 + 2 * kTestRate);
  EXPECT_NEAR(Pitch(read.samples, 100, kTestRate / 3), 500, 3);  // the file starts on the marker
}

TEST_F(RecorderTest, AHitLongerThanTheLongestFileGoesOnInTheNext) {
  settings.maxMinutes = 1;
  settings.prerollMs = 0;
  settings.postrollMs = 0;
  recorder.Apply(settings);
  Play(1);
  const std::string name = recorder.Begin(Hit(1));
  Play(75, 440, 0.2);
  EXPECT_EQ(recorder.End(1), name);
  Play(1);
  const SoundRead first = Finished(name);
  const SoundRead second = Finished("2027-01-03/20270103T143001+0100_ch012_146.52000_2.wav");
  ASSERT_TRUE(first.opened);
  ASSERT_TRUE(second.opened);
  EXPECT_EQ(first.samples.size(), std::size_t{60} * kTestRate);
  EXPECT_EQ(second.samples.size(), std::size_t{15} * kTestRate);
}

TEST_F(RecorderTest, NoInputIsSaidOnceAndTriedAgainAtEachHit) {
  input.available = false;
  settings.device = "USB Audio";
  recorder.Apply(settings);
  EXPECT_EQ(input.lastDevice, "USB Audio");
  EXPECT_EQ(recorder.Begin(Hit(1)), "");
  EXPECT_EQ(recorder.End(1), "");
  EXPECT_EQ(recorder.Begin(Hit(2)), "");
  EXPECT_EQ(input.starts, 3);
  EXPECT_EQ(LinesWith("Recording: no sound input \"USB Audio\" (Connection refused)"), 1) << lines.size();
  input.available = true;
  const std::string name = recorder.Begin(Hit(3));
  EXPECT_NE(name, "");
  EXPECT_EQ(LinesWith("Recording: sound input back"), 1);
  Play(1, 1000);
  recorder.End(3);
  Play(2);
  EXPECT_EQ(Finished(name).samples.size(), std::size_t{2} * kTestRate);
}

TEST_F(RecorderTest, AnInputLostDuringAHitEndsTheFileWholeAndIsPickedUpAgain) {
  recorder.Apply(settings);
  Play(3);
  const std::string name = recorder.Begin(Hit(1));
  Play(1, 1000);
  input.Unplug();
  EXPECT_EQ(LinesWith("Recording: sound input lost (device gone)"), 1);
  EXPECT_EQ(recorder.End(1), name);  // the file it has is the hit's
  const SoundRead cut = Finished(name);
  ASSERT_TRUE(cut.opened);
  EXPECT_EQ(cut.samples.size(), std::size_t{3} * kTestRate);
  // Back for the next hit, with no sound of before the loss taken for its pre-roll.
  input.available = true;
  const std::string next = recorder.Begin(Hit(2));
  ASSERT_NE(next, "");
  Play(1, 1000);
  recorder.End(2);
  Play(2);
  EXPECT_EQ(Finished(next).samples.size(), std::size_t{2} * kTestRate);
}

TEST_F(RecorderTest, AFolderThatTakesNoFilesIsSaidOnceAndNamesNoFile) {
  std::ofstream(scratch / "rec") << "a file where the folder should be";
  recorder.Apply(settings);
  for (std::uint64_t serial : {1, 2}) {
    recorder.Begin(Hit(serial));
    Play(0.2, 1000);
    recorder.Worker().Drain();
    Play(0.2, 1000);  // the worker's report is collected with the next block
    EXPECT_EQ(recorder.End(serial), "");
    Play(2);
  }
  EXPECT_EQ(LinesWith("Recording not written: "), 1);
}

// At exit a hit still held ends with the sound so far, whole under its final name.
TEST_F(RecorderTest, StopEndsTheFilesUnderWayWhole) {
  recorder.Apply(settings);
  Play(1);
  const std::string name = recorder.Begin(Hit(1));
  Play(1, 1000);
  recorder.End(1);  // the post-roll would follow, but the program ends now
  recorder.Stop();
  EXPECT_FALSE(input.Running());
  const auto path = RecordingPath(settings.folder, name);
  ASSERT_TRUE(path);
  const SoundRead read = ReadSound(*path);
  ASSERT_TRUE(read.opened);
  EXPECT_EQ(read.samples.size(), std::size_t{2} * kTestRate);
}

// More sound at once than the worker's queue holds: the queue refuses it at once (the loop never
// waits), the recording says so once, and the hit's file ends with what it had.
TEST_F(RecorderTest, AFullQueueIsSaidOnceAndNeverWaitedFor) {
  recorder.Apply(settings);
  Play(1);
  const std::string name = recorder.Begin(Hit(1));
  const std::vector<std::int16_t> flood(RecordingWorker::kMaxQueuedSamples + 1, 100);
  input.onSamples(flood);
  input.onSamples(flood);
  EXPECT_EQ(LinesWith("the disk does not keep up"), 1);
  EXPECT_EQ(recorder.OpenFiles(), 0u);
  const SoundRead read = Finished(name);
  ASSERT_TRUE(read.opened);
  EXPECT_EQ(read.samples.size(), std::size_t{kTestRate});  // the pre-roll it had
  EXPECT_FALSE(recorder.Worker().Write(99, std::vector<std::int16_t>(RecordingWorker::kMaxQueuedSamples + 1)));
}

TEST_F(RecorderTest, RecordingOffMakesNoFileAndOpensNoInput) {
  settings.enabled = false;
  recorder.Apply(settings);
  EXPECT_EQ(recorder.Begin(Hit(1)), "");
  EXPECT_EQ(input.starts, 0);
  EXPECT_FALSE(fs::exists(settings.folder));
}

TEST_F(RecorderTest, TheLevelFollowsTheInput) {
  recorder.Apply(settings);
  Play(0.1, 1000, 0.5);
  EXPECT_NEAR(recorder.Level(), 0.5, 0.01);
  Play(0.1);
  EXPECT_EQ(recorder.Level(), 0);
}

}  // namespace
}  // namespace sv::testing
