// The two settings dialogs in the whole program on the test host: what they set reaches the
// radio link and the scanning engine.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "test_host.h"
#include "app/program.h"
#include "program_fixture.h"
#include "run_probe.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The master side of a pseudo-terminal whose slave a "comN" link beside the configuration
// names, so the program's own port opens it.
class PtyPort {
 public:
  PtyPort() {
    fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ >= 0 && grantpt(fd_) == 0 && unlockpt(fd_) == 0) slave_ = ptsname(fd_);
  }
  ~PtyPort() {
    if (fd_ >= 0) close(fd_);
  }
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;
  bool Ready() const { return !slave_.empty(); }
  const std::string& Slave() const { return slave_; }
  std::vector<unsigned char> Read() {
    std::vector<unsigned char> bytes;
    unsigned char buf[256];
    for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    return bytes;
  }

 private:
  int fd_ = -1;
  std::string slave_;
};

struct ParmsProgramTest : testing::ProgramTest {
  App& Start(const std::string& ini) {
    App& app = ProgramTest::Start(ini);
    app.RunRequestStep();  // the start-up tune
    return app;
  }
  MainWindow& Window() { return program->window; }
};

TEST_F(ParmsProgramTest, RadioParmsOkWithANewProtocolAndPortReopensTheLink) {
  PtyPort pty;
  ASSERT_TRUE(pty.Ready());
  fs::create_symlink(pty.Slave(), dir / "com2");
  App& app = Start("[Radio0]\nNAME=Desk\nPROTOCOL=0\nPORT=1\nBAUD=4\nADDR=8\nTIMEOUT=100\n[GLOBALS]\nRADIOSEL=0\n");
  ASSERT_EQ(app.SelectedProtocol(), Protocol::Local);
  ASSERT_FALSE(program->port.PortOpen());

  RadioParmsDialog& d = Window().radioParms;
  host.After(10ms, [&] {
    d.ProtoCmb.Choose(5);  // OPTO
    d.PortCmb.Choose(1);   // COM2
    d.OKCmd.Click();
  });
  Window().FindMenu("ParmsRadio1")->Click();
  EXPECT_FALSE(d.window.Visible());
  EXPECT_EQ(app.Queue.Request, RequestCode::ChangeRadio);
  EXPECT_EQ(app.Radios[0].Protocol, Protocol::Opto);
  EXPECT_EQ(app.Radios[0].ComPort, 2);
  EXPECT_TRUE(pty.Read().empty()) << "nothing is sent before the loop carries the request out";

  app.RunRequestStep();
  EXPECT_EQ(app.SelectedProtocol(), Protocol::Opto);
  EXPECT_TRUE(program->port.PortOpen());
  const std::vector<unsigned char> start{0xFE, 0xFE, 0x08, 0x00, 0x7F, 0x02, 0xFD};
  const auto sent = pty.Read();
  ASSERT_GE(sent.size(), start.size());
  EXPECT_TRUE(std::equal(start.begin(), start.end(), sent.begin())) << "the OPTO start command comes first";
  EXPECT_EQ(Window().operations.SelRadLab.Caption(), "1");
}

TEST_F(ParmsProgramTest, RadioParmsCancelStillReopensTheSelectedRadio) {
  App& app = Start("[Radio0]\nNAME=Desk\nPROTOCOL=0\n[GLOBALS]\nRADIOSEL=0\n");
  host.After(10ms, [&] { Window().radioParms.CanCmd.Click(); });
  Window().FindMenu("ParmsRadio4")->Click();
  EXPECT_EQ(app.Queue.Request, RequestCode::ChangeRadio);
  EXPECT_EQ(Window().radioParms.EditRadio, 3);
  app.RunRequestStep();
  EXPECT_EQ(app.CurRadio, 0) << "the selected radio stays selected";
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

TEST_F(ParmsProgramTest, GlobalParmsResumeTimeGovernsTheNextHit) {
  App& app = Start("[GLOBALS]\nRSMTIME=10\nSIGRSM=1\n");
  ASSERT_EQ(app.Options.ResumeTime, 10);
  app.Store.Channels[1].Freq = 14652000;
  app.Store.Channels[1].Valid = kTrue;

  GlobalParmsDialog& d = Window().globalParms;
  host.After(10ms, [&] {
    EXPECT_EQ(d.RsmTxt.Text(), "10");
    d.RsmTxt.UserEdit("3");
    d.OKCmd.Click();
  });
  Window().FindMenu("ParmsGlobal")->Click();
  ASSERT_EQ(app.Options.ResumeTime, 3);

  // Scan the one channel; a reading made by hand on the meter is the hit.
  std::optional<std::chrono::milliseconds> hit, released;
  testing::RunProbe probe(app);
  probe.onLogLine = [&](const std::string& line) {
    if (line.find("CH 001") != std::string::npos && !hit) hit = host.Elapsed();
  };
  const auto begin = host.Elapsed();
  host.At(begin + 1500ms, [&] { Window().meter.SigLab[4].Click(); });
  std::function<void()> watch = [&] {
    if (hit && !released && app.SignalLevel == 0) released = host.Elapsed();
    if (!released) host.After(10ms, watch);
  };
  host.After(10ms, watch);
  host.At(begin + 20s, [&] { Window().operations.ScanModeButton[0].Click(); });
  Window().operations.ScanModeButton[1].Click();
  app.RunRequestStep();

  ASSERT_TRUE(hit.has_value());
  ASSERT_TRUE(released.has_value());
  const auto held = *released - *hit;
  EXPECT_GE(held, 2s) << held.count();
  EXPECT_LE(held, 3s + 20ms) << held.count();
}

}  // namespace
}  // namespace sv
