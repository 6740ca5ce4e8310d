// Parms > Recording: the dialog shows the settings and the inputs, runs the input while it is
// open so its level shows before any hit, and OK takes a valid form at once.

#include "ui/recording_dialog.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "test_host.h"

namespace sv::testing {
namespace {

// A sound input with no hardware behind it: starting it always succeeds and notes the device asked
// for. No samples arrive by themselves, so a test calls onSamples with the level it wants.
class LevelInput : public AudioInput {
 public:
  bool Start(const std::string& device, std::string&) override {
    lastDevice = device;
    return running = true;
  }
  void Stop() override { running = false; }
  bool Running() const override { return running; }
  bool running = false;
  std::string lastDevice;
};

struct RecordingDialogTest : ::testing::Test {
  RecordingDialogTest() {
    recorder.SetInput(input);
    app.Recording.folder = (dir / "rec").string();
    // A fixed list keeps the tests from depending on the sound devices of the machine they run on.
    dialog.listInputs = [] { return std::vector<std::string>{"Built-in Audio", "USB Audio CODEC"}; };
  }
  // The order of these members matters: recorder and dialog use the host, the app and the input,
  // so they are built after them and destroyed before them.
  ScratchDir dir{"sv-recdialog"};
  TestHost host;
  App app{host};
  LevelInput input;
  Recorder recorder{[this] { return host.Elapsed(); }, [](const std::string&) {}};
  RecordingDialog dialog{app, recorder};
};

TEST_F(RecordingDialogTest, TheLevelShowsWhileTheDialogIsOpenEvenWithRecordingOff) {
  dialog.Open();
  EXPECT_TRUE(input.running);
  EXPECT_EQ(dialog.DeviceList.Text(), "(system default)");
  // The default entry comes first and the two devices follow, so index 2 is the USB one.
  EXPECT_EQ(dialog.DeviceList.ListCount(), 3);
  // Half of the 16-bit full scale of 32768, and 20 * log10(0.5) is about -6.
  const std::vector<std::int16_t> loud(960, 16384);  // -6 dBFS
  input.onSamples(loud);
  dialog.LevelTimer.Fire();
  EXPECT_EQ(dialog.LevelBar.Value(), 90);
  EXPECT_EQ(dialog.LevelCaption.Caption(), "Input level (-6 dBFS)");
  dialog.CanCmd.Click();
  EXPECT_FALSE(dialog.window.Visible());
  EXPECT_FALSE(input.running) << "recording is off: the input stops with the dialog";
}

TEST_F(RecordingDialogTest, OkTakesTheFormAndABadValueKeepsTheDialogOpen) {
  dialog.Open();
  dialog.EnabledChk.Click();
  dialog.DeviceList.Choose(2);
  dialog.FormatList.Choose(1);
  dialog.PrerollTxt.SetText("1500");
  dialog.PostrollTxt.SetText("70000");  // beyond a minute
  dialog.OKCmd.Click();
  EXPECT_TRUE(dialog.window.Visible());
  EXPECT_NE(dialog.Problem.Caption(), "");
  // One bad field holds back the whole form: the ticked box has not reached the settings either.
  EXPECT_FALSE(app.Recording.enabled);

  dialog.PostrollTxt.SetText("500");
  dialog.OKCmd.Click();
  EXPECT_FALSE(dialog.window.Visible());
  EXPECT_TRUE(app.Recording.enabled);
  EXPECT_EQ(app.Recording.device, "USB Audio CODEC");
  EXPECT_EQ(app.Recording.format, RecordingFormat::Flac);
  EXPECT_EQ(app.Recording.prerollMs, 1500);
  EXPECT_EQ(app.Recording.postrollMs, 500);
  EXPECT_EQ(recorder.Settings(), app.Recording);
  EXPECT_TRUE(input.running) << "recording on: the input keeps running";
  EXPECT_EQ(input.lastDevice, "USB Audio CODEC");
}

// The remark about absence belongs to the list's text only. OK must store the bare name, or the
// setting would no longer match the device.
TEST_F(RecordingDialogTest, ADeviceNotPluggedInStaysChosen) {
  app.Recording.device = "Gone Adapter";
  dialog.Open();
  EXPECT_EQ(dialog.DeviceList.Text(), "Gone Adapter (not present)");
  dialog.OKCmd.Click();
  EXPECT_EQ(app.Recording.device, "Gone Adapter");
}

}  // namespace
}  // namespace sv::testing
