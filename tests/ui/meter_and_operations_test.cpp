#include <fmt/format.h>

#include <string>
#include <vector>

#include "fake_display.h"
#include "ui_fixture.h"

namespace sv::testing {
namespace {

std::string Colours(const SignalMeter& meter) {
  std::string out;
  for (const Label& cell : meter.SigLab) {
    const Rgb c = cell.BackColor();
    out += c == meter_colors::Signal ? 'R' : c == meter_colors::Threshold ? 'G' : c == meter_colors::Idle ? '.' : '?';
  }
  return out;
}

TEST_F(UiTest, MeterColoursForLevelAndThreshold) {
  struct Case {
    int level, threshold;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{{5, 0, "RRRRR......."},
                                         {7, 3, "GGGRRRR....."},
                                         {0, 3, "GGG........."},
                                         {12, 0, "RRRRRRRRRRRR"},
                                         {2, 6, "GGGGGG......"},
                                         {0, 0, "............"}}) {
    app.SignalLevel = static_cast<std::uint8_t>(c.level);
    app.SignalThreshold = static_cast<std::int16_t>(c.threshold);
    w.RefreshMeter();
    EXPECT_EQ(Colours(w.meter), c.expected) << "level " << c.level << " threshold " << c.threshold;
    EXPECT_EQ(w.meter.MeterLastLevel, c.level);
    EXPECT_EQ(w.meter.MeterLastThreshold, c.threshold);
  }
}

TEST(SignalMeterTest, DrawsOnTheSpectrumOnlyWhenSomethingChanged) {
  TestHost host;
  App app(host);
  std::vector<std::pair<int, int>> readings;  // (SignalLevel, MeterLastLevel) as the spectrum sees them
  struct SpectrumDisplay : FakeDisplay {
    std::function<void()> onReading;
    void DrawSpectrumReading() override { onReading(); }
  } display;
  SignalMeter meter(app, display);
  display.onReading = [&] { readings.emplace_back(app.SignalLevel, meter.MeterLastLevel); };
  app.SetDisplay(display);
  app.SignalLevel = 6;
  meter.RefreshMeter();
  meter.RefreshMeter();
  app.SignalLevel = 0;
  meter.RefreshMeter();
  EXPECT_EQ(readings, (std::vector<std::pair<int, int>>{{6, 0}, {0, 6}}))
      << "a signal that just ended is drawn with the level it had";
}

TEST_F(UiTest, CellClickWithARadioSetsTheThreshold) {
  UseRadio();
  app.SignalLevel = 7;
  w.meter.SigLab[2].Click();
  EXPECT_EQ(app.SignalThreshold, 3);
  EXPECT_EQ(app.SignalLevel, 7);
  EXPECT_EQ(Colours(w.meter), "GGGRRRR.....");

  app.SignalLevel = 3;
  w.meter.SigLab[5].Click();  // level below the clicked cell: the reading goes
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(app.SignalThreshold, 6);
}

TEST_F(UiTest, CellClickWithoutARadioIsAReadingByHand) {
  app.SignalThreshold = 2;
  w.meter.SigLab[4].Click();
  EXPECT_EQ(app.SignalLevel, 5);
  EXPECT_EQ(app.SignalThreshold, 2);
  EXPECT_EQ(Colours(w.meter), "............") << "the click itself does not redraw";
}

TEST_F(UiTest, OffButtonFirstClearsTheThresholdThenDropsTheSignal) {
  UseRadio();
  app.SignalLevel = 7;
  w.meter.SigLab[2].Click();
  w.meter.SigOffButton.Click();
  EXPECT_EQ(app.SignalThreshold, 0);
  EXPECT_EQ(app.SignalLevel, 7) << "the signal stays while a threshold went";
  EXPECT_EQ(Colours(w.meter), "RRRRRRR.....");
  EXPECT_EQ(app.SkipSignal, kFalse);
  w.meter.SigOffButton.Click();
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(app.SkipSignal, kTrue);
}

TEST_F(UiTest, OffButtonWithoutARadioSkipsNothing) {
  app.SignalLevel = 4;
  w.meter.SigOffButton.Click();
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(app.SkipSignal, kFalse);
}

TEST_F(UiTest, ModeButtonsCallSelectModeOnlyWhenSet) {
  w.operations.ScanModeButton[1].Click();  // no engine yet: nothing happens
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  RecordingEngine engine;
  app.SetEngine(engine);
  w.operations.ScanModeButton[2].Click();
  w.operations.ScanModeButton[2].Click();  // a user click always runs it
  EXPECT_EQ(engine.selected, (std::vector<int>{2, 2}));
}

TEST_F(UiTest, SelectModeButtonRunsTheClickOnlyWhenTheSelectionChanges) {
  RecordingEngine engine;
  app.SetEngine(engine);
  const std::vector<int>& selected = engine.selected;
  EXPECT_TRUE(w.operations.ScanModeButton[0].Value()) << "Manual is selected when the window opens";
  w.SelectModeButton(RequestCode::Manual);
  EXPECT_TRUE(selected.empty());
  w.SelectModeButton(RequestCode::Scan);
  EXPECT_EQ(selected, (std::vector<int>{1}));
  EXPECT_FALSE(w.operations.ScanModeButton[0].Value());
  w.SelectModeButton(RequestCode::Scan);
  EXPECT_EQ(selected, (std::vector<int>{1}));
  w.operations.Mem2VFOButton.Click();  // same group: the mode button is no longer selected
  w.SelectModeButton(RequestCode::Scan);
  EXPECT_EQ(selected, (std::vector<int>{1, 1}));
}

TEST_F(UiTest, RadioControlsFollowTheFlagAndTheBulkTransfer) {
  EXPECT_FALSE(w.operations.ScanModeButton[3].Enabled()) << "no bulk transfer built";
  w.EnableRadioControls(true);
  EXPECT_FALSE(w.operations.ScanModeButton[3].Enabled());
  EXPECT_FALSE(w.operations.ScanModeButton[4].Enabled());
  EXPECT_TRUE(w.vfo.MemBut.Enabled());
  w.EnableRadioControls(false);
  EXPECT_FALSE(w.vfo.MemBut.Enabled());
  EXPECT_FALSE(w.vfo.VSelBut.Enabled());
}

TEST_F(UiTest, OptionBoxesStoreTheirState) {
  w.operations.SyncChk.Click();
  w.operations.PrioChk.Click();
  w.operations.BankChk.Click();
  w.operations.RsmChk.Click();
  EXPECT_EQ(app.Options.MemorySync, 1);
  EXPECT_EQ(app.Options.PriorityOn, kTrue);
  EXPECT_EQ(app.Options.BanksOn, kTrue);
  EXPECT_EQ(app.Options.SignalResume, 1);
  w.operations.BankChk.Click();
  EXPECT_EQ(app.Options.BanksOn, kFalse);
  w.operations.LogChk.Click();
  EXPECT_EQ(app.Options.LoggingOn, 1) << "the hit log is switched on from the window";
  w.operations.LogChk.Click();
  EXPECT_EQ(app.Options.LoggingOn, 0);
  w.vfo.StdChk.Click();
  EXPECT_EQ(app.Options.UseStdFreqs, 0) << "a disabled box takes no clicks";
}

TEST_F(UiTest, SetOptionBoxesFromTheConfiguration) {
  app.Options.MemorySync = 1;
  app.Options.PriorityOn = kTrue;
  app.Options.SignalResume = 1;
  app.Options.LoggingOn = 1;
  app.Options.UseStdFreqs = 1;
  w.SetOptionBoxes();
  EXPECT_EQ(w.operations.SyncChk.Value(), 1);
  EXPECT_EQ(w.operations.PrioChk.Value(), 1);
  EXPECT_EQ(w.operations.BankChk.Value(), 0);
  EXPECT_EQ(w.operations.RsmChk.Value(), 1);
  EXPECT_EQ(w.operations.LogChk.Value(), 1);
  EXPECT_EQ(w.vfo.StdChk.Value(), 0) << "starts clear";
  EXPECT_EQ(app.Options.UseStdFreqs, 1) << "while the value read is kept";
}

TEST_F(UiTest, SpeedLabel) {
  EXPECT_EQ(w.operations.speedlabel.Caption(), "SPEED        100%");
  w.SetSpeedBar(0);
  EXPECT_EQ(w.operations.speedlabel.Caption(), "SPEED        100%") << "the bar did not change";
  struct Case {
    int value;
    std::string label;
  };
  for (const Case& c : std::vector<Case>{{25, "speed    75%"}, {100, "speed    0%"}, {0, "speed    100%"}}) {
    w.SetSpeedBar(c.value);
    EXPECT_EQ(w.operations.speedlabel.Caption(), c.label);
    EXPECT_EQ(app.Options.ScanSpeed, c.value);
  }
  w.operations.Speedbar.Drag(40);
  EXPECT_EQ(w.operations.speedlabel.Caption(), "speed    60%");
}

TEST_F(UiTest, RadioSelector) {
  for (int n = 0; n < kRadioCount; ++n) app.Radios[static_cast<std::size_t>(n)].Name = RadioProfile::PadName(fmt::format("Radio{}", n));
  app.CurRadio = 2;
  w.FillRadioSelector();
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(w.operations.RadioSelCmb.ListCount(), 8);
  EXPECT_EQ(w.operations.RadioSelCmb.ItemText(0), "Radio0              ");
  EXPECT_EQ(w.RadioSelectorIndex(), 2);
  EXPECT_EQ(w.operations.SelRadLab.Caption(), "3");

  w.operations.RadioSelCmb.Choose(2);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual) << "the radio already selected posts nothing";
  app.SignalLevel = 4;
  w.operations.RadioSelCmb.Choose(5);
  EXPECT_EQ(app.Queue.Request, RequestCode::ChangeRadio);
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(w.RadioSelectorIndex(), 5);
  app.CurRadio = 5;
  w.ShowSelectedRadio();
  EXPECT_EQ(w.operations.SelRadLab.Caption(), "6");
}

TEST_F(UiTest, ResumeCountdownAndCurrentBank) {
  w.ShowResumeCountdown(7);
  EXPECT_EQ(w.operations.RsmLabel.Caption(), "007");
  w.ShowCurrentBank(4);
  EXPECT_EQ(w.operations.BankLabel.Caption(), "04");
}

}  // namespace
}  // namespace sv::testing
