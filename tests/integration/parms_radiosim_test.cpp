// Radio Parms in the whole program against radiosim: a profile switched from the test radio to
// an OPTO receiver on another port is talked to as soon as the dialog has closed.

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>

#include "qt/qt_host.h"
#include "integration_fixture.h"
#include "app/program.h"

namespace sv {
namespace {

using namespace std::chrono_literals;

TEST(ParmsAgainstRadiosim, RadioParmsOkSwitchesTheLinkToTheNewProtocolAndPort) {
  testing::QtApp();
  testing::ScratchDir dir;
  testing::RadioSim sim(SV_RADIOSIM, dir.path(), "opto", {"--freq", "145.0"});
  ASSERT_TRUE(sim.Ready());
  // Radio 1 starts as the test radio on COM1; the receiver waits on COM2.
  const auto ini = testing::WriteSimulatorConfig(dir.path(), sim, "PROTOCOL=0\nADDR=8\nDETECT=0\n");
  std::filesystem::create_symlink(sim.Link(), dir.path() / "com2");
  QtHost host(QtHost::Mode::Headless);
  Program program(host, ini);
  program.app.StartUp();
  program.app.RunRequestStep();
  ASSERT_EQ(program.app.SelectedProtocol(), Protocol::Local);
  EXPECT_EQ(sim.Count("> FE FE 08 00 7F 02 FD"), 0);

  RadioParmsDialog& d = program.window.radioParms;
  QTimer::singleShot(0, [&] {
    d.ProtoCmb.Choose(5);  // OPTO
    d.PortCmb.Choose(1);   // COM2
    d.OKCmd.Click();
  });
  program.window.FindMenu("ParmsRadio1")->Click();
  ASSERT_FALSE(d.window.Visible());
  ASSERT_EQ(program.app.Queue.Request, RequestCode::ChangeRadio);

  auto runUntil = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline) {
      program.app.RunRequestStep();
      if (done()) return true;
    }
    return false;
  };
  EXPECT_TRUE(runUntil([&] { return sim.Count("> FE FE 08 00 7F 02 FD") > 0; }));
  // Then the Manual polls read the receiver's frequency.
  EXPECT_TRUE(runUntil([&] { return program.app.Cur.Freq == 14500000; })) << program.app.Cur.Freq;
}

}  // namespace
}  // namespace sv
