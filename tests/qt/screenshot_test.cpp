#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QTextBrowser>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "qt/view/alerts_view.h"
#include "qt/view/hits_view.h"
#include "qt/view/transfer_progress_view.h"
#include "qt/view/web_page_view.h"
#include "qt_fixture.h"
#include "scratch_dir.h"
#include "sample_panels.h"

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

  FillSamplePanels(app, w, host.Now());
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

TEST_F(ViewTest, LoadAllProgressHalfWay) {
  view::TransferProgressView progress(w.transfer, view.get());
  w.BeginTransfer("Load All", 999);
  host.Advance(std::chrono::seconds{30});
  w.ShowTransferStep(500, 499);
  ASSERT_EQ(progress.Bar()->value(), 500);
  Save(&progress, QStringLiteral("load_all_progress.png"));
  w.EndTransfer();
}

TEST_F(ViewTest, AboutBox) {
  view::AboutView about(w.about);
  w.ShowSplash(true);
  Save(&about, QStringLiteral("about.png"));
}

TEST_F(ViewTest, WebPageBoxWithItsToken) {
  view::WebPageView box(w.webPage);
  w.webPage.ShowOpen("http://0.0.0.0:8080", "/home/listener/.config/sorvanta/web-token",
                     "5f0c8e2a9b3d4e1f7a6c5b4d3e2f1a0b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f");
  w.webPage.window.Show();
  Save(&box, QStringLiteral("web_page.png"));
}

TEST_F(ViewTest, SpectrumWithLoggedChannelsAndALiveReadingAtANarrowSpan) {
  app.Radios[0].Protocol = Protocol::Icom;
  view::SpectrumView spectrum(w.spectrum);
  struct Logged {
    int channel;
    std::int32_t freq;
    std::uint8_t signal;
  };
  for (const Logged& l : {Logged{1, 14452500, 4}, Logged{2, 14500000, 9}, Logged{3, 14552000, 6},
                          Logged{4, 14600000, 12}, Logged{5, 14652000, 3}, Logged{6, 14687500, 7}}) {
    app.Store.Channels[static_cast<std::size_t>(l.channel)].Freq = l.freq;
    app.Store.Channels[static_cast<std::size_t>(l.channel)].Signal = l.signal;
  }
  app.SpectrumWidth = 9;  // 2 MHz
  app.SpectrumStart = 14400000;
  w.FindMenu("ViewSpectrum")->Click();
  app.Cur.Freq = 14525000;
  app.SignalLevel = 10;
  w.RefreshMeter();
  ASSERT_EQ(w.spectrum.Statlbl.Caption(), "1 Tic =20khz");
  Save(&spectrum, QStringLiteral("spectrum.png"));
}

TEST_F(ViewTest, RadioParmsDialog) {
  view::RadioParmsView dialog(w.radioParms);
  RadioProfile& r = app.Radios[0];
  r.Name = RadioProfile::PadName("IC-R7000");
  r.BaudIndex = 4;
  r.ComPort = 2;
  r.DataBits = 8;
  r.StopBits = 1;
  r.SignalDetect = SignalDetection::Software;
  r.Protocol = Protocol::Icom;
  r.Address = 8;
  r.MaxChan = 99;
  r.MinFreq = 2500000;
  r.MaxFreq = 200000000;
  r.Timeout = 90;
  w.radioParms.EditRadio = 0;
  w.radioParms.Open();
  Save(&dialog, QStringLiteral("radio_parms.png"));
}

TEST_F(ViewTest, GlobalParmsDialog) {
  view::GlobalParmsView dialog(w.globalParms);
  app.Options.ResumeTime = 10;
  app.Options.DelayTime = 2;
  app.Options.PriorityTime = 30;
  w.globalParms.Open();
  Save(&dialog, QStringLiteral("global_parms.png"));
}

TEST_F(ViewTest, AlertsDialogWithTwoRules) {
  view::AlertsView dialog(w.alerts);
  AlertRule fire;
  fire.name = "Fire dispatch";
  fire.channels = "10-19";
  fire.frequencies = "154.1-154.4";
  fire.words = "fire ems";
  fire.minStrength = 20;
  fire.fromHour = 22;
  fire.toHour = 6;
  fire.sound = "chime";
  fire.program = "/usr/local/bin/page-duty";
  fire.arguments = "--to \"duty officer\"";
  fire.webhook = "http://127.0.0.1:8123/api/webhook/scanner";
  AlertRule club;
  club.name = "Club net";
  club.enabled = false;
  club.frequencies = "146.52";
  app.Alerts.rules = {fire, club};
  w.alerts.Open();
  Save(&dialog, QStringLiteral("alerts.png"));
}

TEST_F(ViewTest, HitsWindowWithADayOfHitsAndItsChart) {
  using namespace std::chrono;
  const DateTime now = DateTime{local_days{year{2026} / 12 / 16}} + hours{18} + minutes{40};
  host.SetStartTime(now);
  const ScratchDir scratch("sv-hits-screenshot");
  const auto log = scratch / "hits.csv";
  {
    struct Busy {
      int channel;
      const char* mhz;
      const char* mode;
      const char* service;
      int everyMinutes;  // how often it is heard while it is busy
      int from, to;      // busy hours of the day
    };
    const Busy plan[] = {
        {12, "118.10000", "AM", "Tower", 9, 6, 23},          {16, "156.80000", "FM", "Marine 16 calling", 25, 0, 24},
        {3, "146.52000", "FM", "2 m FM calling", 40, 7, 22}, {41, "162.55000", "FM", "NOAA weather", 180, 0, 24},
        {27, "121.50000", "AM", "Guard", 600, 10, 12},       {8, "154.28000", "FM", "Fire dispatch", 35, 8, 18},
        {55, "453.22500", "FMn", "Taxi, \"Blue Cab\"", 15, 16, 21}};
    std::ofstream out(log, std::ios::binary | std::ios::trunc);
    out << "start,duration_s,channel,frequency_mhz,mode,strongest,service\n";
    std::vector<std::pair<DateTime, std::string>> lines;
    unsigned seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (const Busy& b : plan)
      for (int m = 0; m < 24 * 60; m += b.everyMinutes) {
        const DateTime at = now - minutes{24 * 60} + minutes{m} + seconds{next() % 50};
        const int hour = static_cast<int>(duration_cast<hours>(at - floor<days>(at)).count());
        if (hour < b.from || hour >= b.to || at > now - minutes{2}) continue;
        const std::string service = std::string(b.service).find(',') != std::string::npos
                                        ? "\"Taxi, \"\"Blue Cab\"\"\"" : b.service;
        lines.emplace_back(at, fmt::format("{}+01:00,{}.{},{},{},{},{},{}\n", FormatDateTime(at, "yyyy-mm-ddThh:nn:ss"),
                                           2 + next() % 40, next() % 10, b.channel, b.mhz, b.mode, 3 + next() % 9,
                                           service));
      }
    std::sort(lines.begin(), lines.end());
    for (const auto& l : lines) out << l.second;
    out << "2026-12-16T09:14:07+01:00,3.0,12,118.1\n";  // cut short by a power failure
  }
  w.hits.logPath = log;
  view::HitsView hits(w.hits);
  w.FindMenu("ViewHits")->Click();
  ASSERT_TRUE(host.RunUntil([this] { return !w.hits.Loading(); }, 10s));
  // This run: a hit on the tower still held.
  w.hits.LiveHitChanged({1, now - seconds{14}, seconds{14}, 12, 11810000, 4, 8, "Tower"}, false);
  EXPECT_GT(w.hits.RowCount(), 100u);
  EXPECT_EQ(w.hits.DamagedLines(), 1u);
  hits.resize(900, 700);
  Save(&hits, QStringLiteral("hits_window.png"));
}

// The guide's first page as a browser window of 900x700 shows it.
TEST(GuideScreenshot, FirstPageOfTheUserGuide) {
  TestApplication();
  const std::filesystem::path guide = std::filesystem::path(SV_BINARY_DIR) / "share/sorvanta/guide/index.html";
  ASSERT_TRUE(std::filesystem::is_regular_file(guide)) << guide;
  QTextBrowser browser;
  browser.setSource(QUrl::fromLocalFile(QString::fromStdString(guide.string())));
  EXPECT_EQ(browser.documentTitle(), QStringLiteral("Sorvanta user guide"));
  EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("First steps")));
  browser.resize(900, 700);
  Save(&browser, QStringLiteral("user_guide.png"));
}

}  // namespace
}  // namespace sv::testing
