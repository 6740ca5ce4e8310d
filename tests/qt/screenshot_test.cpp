#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include <cstdlib>

#include "qt_fixture.h"

namespace sv::testing {
namespace {

QString ShotDir() {
  QDir dir(QString::fromLocal8Bit(SV_BINARY_DIR));
  dir.mkpath(QStringLiteral("screenshots"));
  return dir.filePath(QStringLiteral("screenshots"));
}

// A picture in which every pixel has the colour of the first one shows nothing.
bool Blank(const QImage& image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return false;
  return true;
}

// Saves the window's picture and checks what a person would see first: the window fits a
// 1024x768 screen and its picture is not blank.
void Save(QWidget* widget, const QString& name) {
  widget->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QPixmap shot = widget->grab();
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(ShotDir() + "/" + name));
  EXPECT_LE(widget->width(), 1024) << name.toStdString();
  EXPECT_LE(widget->height(), 768) << name.toStdString();
  EXPECT_FALSE(Blank(shot.toImage())) << name.toStdString() << " shows nothing";
}

TEST_F(ViewTest, MainWindowInManualWithASignalAndFilledPanels) {
  app.Radios[0].Protocol = Protocol::Icom;
  for (int n = 0; n < kRadioCount; ++n)
    app.Radios[static_cast<std::size_t>(n)].Name = RadioProfile::PadName(n == 0 ? "IC-R7000" : "(not defined)");
  w.RegisterDigitFont();
  w.FillRadioSelector();
  w.ShowMemoryButtonCaption();
  w.SetSpeedBar(25);

  MemoryChannel& ch = app.Channels[12];
  ch = MemoryChannel{14652000, 1, kTrue, kFalse, kFalse, kTrue, 37, 412, 9, host.Now(), "2 m FM calling", kFalse, 0, kFalse};
  app.ScanBanks[3] = ScanBank{kTrue, 10, 45, "Marine VHF", kFalse};
  app.SearchBanks[5] = SearchBank{kTrue, 11800000, 13700000, 2500, 4, "Airband", kFalse};
  w.SetMemScroll(12);
  w.SetScanScroll(3);
  w.SetSrchScroll(5);

  app.CurFreq = 14652000;
  app.CurMode = 1;
  app.CurChannel = 12;
  app.StepValue = 1250;
  w.vfo.ShownFreqText = "x";
  w.RefreshVfo();
  w.ShowChannelDigits();
  w.ShowStepDigits();

  app.SignalLevel = 9;
  w.meter.SigLab[1].Click();  // threshold at "2"
  app.SignalLevel = 9;
  w.RefreshMeter();
  w.ShowResumeCountdown(7);
  w.ShowCurrentBank(3);
  w.SelectModeButton(RequestCode::Manual);

  view->resize(view->sizeHint());
  Save(view.get(), QStringLiteral("main_window.png"));
}

TEST_F(ViewTest, MessageLog) {
  view::MessageLogView log(w.messageLog);
  app.LogMessage("Entering Manual Mode");
  app.LogMessage("CH 012 0146.52000mhz FM  S09");
  app.LogMessage(" ICOM radio not responding");
  w.ShowMessageLog();
  Save(&log, QStringLiteral("message_log.png"));
}

TEST_F(ViewTest, AboutBox) {
  view::AboutView about(w.about);
  w.ShowSplash(true);
  Save(&about, QStringLiteral("about.png"));
}

}  // namespace
}  // namespace sv::testing
