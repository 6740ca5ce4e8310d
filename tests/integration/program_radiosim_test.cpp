// The whole program (the composition the desktop runs) against radiosim: what the user does on
// the front panel reaches the radio.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/paths.h"
#include "qt/qt_host.h"
#include "integration_fixture.h"
#include "app/program.h"

namespace sv {
namespace {

using namespace std::chrono_literals;

class ProgramAgainstRadiosim : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::QtApp();
    sim_ = std::make_unique<testing::RadioSim>(SV_RADIOSIM, dir_.path(), "icom", std::vector<std::string>{"--freq", "145.0"});
    ASSERT_TRUE(sim_->Ready());
    const auto ini = testing::WriteSimulatorConfig(dir_.path(), *sim_, "PROTOCOL=1\nADDR=8\nDETECT=0\n");
    host_ = std::make_unique<QtHost>(QtHost::Mode::Headless);
    program_ = std::make_unique<Program>(*host_, ini);
    program_->app.StartUp();
  }

  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 15s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      program_->app.RunRequestStep();
      if (done()) return true;
    }
    return false;
  }

  testing::ScratchDir dir_;
  std::unique_ptr<testing::RadioSim> sim_;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<Program> program_;
};

TEST_F(ProgramAgainstRadiosim, ClickOnTheFourthFrequencyDigitTunesTheRadio) {
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14500000; })) << app.Cur.Freq;
  // Let the panel show what the poll read before the click.
  program_->window.RefreshVfo();

  program_->window.vfo.VFOFrq[3].Click();
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  EXPECT_EQ(app.Queue.Pending.Freq, 14600000);

  ASSERT_TRUE(RunUntil([&] { return sim_->Count("> FE FE 08 00 05 00 00 00 46 01 FD") > 0; }));
  // The next polls read the new frequency back from the radio.
  EXPECT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14600000; }));
}

}  // namespace
}  // namespace sv
