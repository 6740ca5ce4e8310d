// Playing from the Hits window (offscreen Qt) to the null sink of a sound server of the test's
// own: the Recording column shows each hit's length or that it is missing, the play button plays
// the selected hit's file through the real output, and a name leading out of the recordings
// folder is never opened.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include "files/recording/recording_names.h"
#include "files/recording/sound_file.h"
#include "pulse_server.h"
#include "qt/qt_sound_player.h"
#include "qt/view/hits_view.h"
#include "qt/view/recording_view.h"
#include "ui/recording_dialog.h"
#include "scratch_dir.h"
#include "sound_samples.h"
#include "test_host.h"
#include "ui/hit_playback.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

void WriteRecording(const fs::path& file, double seconds) {
  fs::create_directories(file.parent_path());
  std::string error;
  auto sound = SoundFile::Create(RecordingTempPath(file, ::getpid()), RecordingFormat::Opus, error);
  ASSERT_TRUE(sound) << error;
  sound->Write(Tone(800, 0.3, static_cast<std::size_t>(seconds * kTestRate)));
  ASSERT_EQ(sound->Finish(file), "");
}

TEST(RecordingPlay, TheHitsWindowPlaysTheSelectedHitsFileToTheSoundServer) {
  ScratchDir dir("sv-rec-play");
  PulseServer pulse(dir / "pulse");
  ASSERT_EQ(pulse.Error(), "") << "the sound server must start for this test";
  for (const std::string& entry : pulse.ClientEnv()) {
    const auto eq = entry.find('=');
    ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
  }
  int argc = 1;
  char name[] = "recording_play_test";
  char* argv[] = {name, nullptr};
  QApplication qapp(argc, argv);

  TestHost host;
  App app(host);
  app.Recording.folder = (dir / "rec").string();
  WriteRecording(dir / "rec/2027-01-03/a.opus", 0.8);
  fs::create_directories(dir / "etc");
  WriteRecording(dir / "etc/passwd", 0.5);  // where "../../etc/passwd" would lead

  HitsWindow hits(app);
  hits.logPath = dir / "no-log.csv";
  HitPlayback playback(app, hits);
  QtSoundPlayer player;
  playback.SetPlayer(player);
  view::HitsView view(hits);
  view.AttachPlayback(playback);
  hits.Open();
  // Newest first: the escaping name, the missing file, the recording, a hit without one.
  hits.LiveHitChanged({1, host.Now(), 3s, 12, 14652000, 1, 9, "", ""}, true);
  hits.LiveHitChanged({2, host.Now(), 3s, 12, 14652000, 1, 9, "", "2027-01-03/a.opus"}, true);
  hits.LiveHitChanged({3, host.Now(), 3s, 12, 14652000, 1, 9, "", "2027-01-03/gone.opus"}, true);
  hits.LiveHitChanged({4, host.Now(), 3s, 12, 14652000, 1, 9, "", "../../etc/passwd"}, true);
  ASSERT_EQ(hits.RowCount(), 4u);
  auto rowOf = [&](std::uint64_t serial) {
    for (std::size_t i = 0; i < hits.RowCount(); ++i)
      if (hits.Row(i).serial == serial) return static_cast<int>(i);
    return -1;
  };
  EXPECT_EQ(hits.Cell(static_cast<std::size_t>(rowOf(1)), HitColumn::Recording), "");
  EXPECT_EQ(hits.Cell(static_cast<std::size_t>(rowOf(2)), HitColumn::Recording), "0:00.8");
  // This run's hit whose file never came: still being written for a while, then missing.
  EXPECT_EQ(hits.Cell(static_cast<std::size_t>(rowOf(3)), HitColumn::Recording), "recording");
  host.Advance(15s);
  EXPECT_EQ(hits.Cell(static_cast<std::size_t>(rowOf(3)), HitColumn::Recording), "missing");

  auto* play = view.findChild<QPushButton*>(QStringLiteral("HitPlay"));
  ASSERT_NE(play, nullptr);
  auto select = [&](std::uint64_t serial) {
    view.Table()->setCurrentIndex(view.Table()->model()->index(rowOf(serial), 0));
  };
  // Neither the escaping name nor the missing file is played; each says so in the window.
  select(4);
  play->click();
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(playback.Status.Caption(), "Recording missing: ../../etc/passwd");
  select(3);
  play->click();
  EXPECT_FALSE(player.Playing());

  select(2);
  play->click();
  ASSERT_TRUE(player.Playing()) << playback.Status.Caption();
  EXPECT_EQ(playback.Now(), dir / "rec/2027-01-03/a.opus");
  QElapsedTimer waited;
  waited.start();
  while (player.Playing() && waited.elapsed() < 10'000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(player.Playing()) << "played to its end";
  // Every sample of the file went to the output.
  EXPECT_NEAR(double(player.BytesRead()), 0.8 * kTestRate * 2, 960 * 2);

  // Play, then the same button stops it; Space on the table does the same.
  play->click();
  ASSERT_TRUE(player.Playing());
  play->click();
  EXPECT_FALSE(player.Playing());
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(view.Table(), &space);
  EXPECT_TRUE(player.Playing());
  QApplication::sendEvent(view.Table(), &space);
  EXPECT_FALSE(player.Playing());
  playback.ClearPlayer();
}

// The Hits window with recordings and the Recording dialog with its meter, as pictures to look at
// (build/screenshots).
TEST(RecordingPlay, ScreensOfTheHitsWindowAndTheRecordingDialog) {
  ScratchDir dir("sv-rec-shots");
  int argc = 1;
  char name[] = "recording_play_test";
  char* argv[] = {name, nullptr};
  QApplication qapp(argc, argv);
  QDir(SV_BINARY_DIR).mkpath(QStringLiteral("screenshots"));
  const QString shots = QStringLiteral(SV_BINARY_DIR "/screenshots/");

  TestHost host;
  App app(host);
  app.Recording.folder = (dir / "rec").string();
  WriteRecording(dir / "rec/2027-01-03/a.opus", 6.2);
  WriteRecording(dir / "rec/2027-01-03/b.opus", 4.1);
  HitsWindow hits(app);
  hits.logPath = dir / "no-log.csv";
  HitPlayback playback(app, hits);
  view::HitsView view(hits);
  view.AttachPlayback(playback);
  hits.Open();
  hits.LiveHitChanged({1, host.Now(), 3200ms, 12, 14652000, 1, 9, "Calling, simplex", "2027-01-03/a.opus"}, true);
  hits.LiveHitChanged({2, host.Now(), 1100ms, 40, 16255000, 1, 6, "Weather", "2027-01-03/b.opus"}, true);
  hits.LiveHitChanged({3, host.Now(), 2000ms, 7, 12190000, 4, 4, "Tower", "2027-01-02/gone.opus"}, true);
  hits.LiveHitChanged({4, host.Now(), 900ms, 7, 12190000, 4, 3, "Tower", ""}, true);
  view.resize(900, 420);
  view.show();
  QApplication::processEvents();
  ASSERT_TRUE(view.grab().save(shots + "hits_recordings.png"));
  EXPECT_EQ(hits.Cell(0, HitColumn::Recording), "");

  class Steady : public AudioInput {
   public:
    bool Start(const std::string&, std::string&) override { return on = true; }
    void Stop() override { on = false; }
    bool Running() const override { return on; }
    bool on = false;
  } input;
  Recorder recorder([&] { return host.Elapsed(); }, [](const std::string&) {});
  recorder.SetInput(input);
  RecordingDialog dialog(app, recorder);
  dialog.listInputs = [] { return std::vector<std::string>{"Built-in Audio Analog Stereo", "USB Audio CODEC"}; };
  view::RecordingView dialogView(dialog);
  dialog.Open();
  input.onSamples(Tone(700, 0.25, 4800));
  dialog.LevelTimer.Fire();
  QApplication::processEvents();
  EXPECT_GT(dialogView.Meter()->value(), 50);
  ASSERT_TRUE(dialogView.grab().save(shots + "recording_dialog.png"));
  dialog.CanCmd.Click();
}

}  // namespace
}  // namespace sv::testing
