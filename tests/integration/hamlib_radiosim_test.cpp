// The whole program with the HAMLIB protocol against radiosim's ICOM radio: Hamlib's own CI-V
// backends open the simulator's terminal and speak to it. The IC-R7000 backend (model 3040) reads
// and sets frequency and mode but has no squelch or meter query; the IC-R7100 backend (3041) of
// the same family asks 15 01 for the squelch and 15 02 for the meter, so the Scans run on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/forms/timer.h"
#include "program_on_radiosim.h"

namespace sv {
namespace {

using namespace std::chrono_literals;

constexpr int kIcR7000 = 3040;
constexpr int kIcR7100 = 3041;

class HamlibRadiosim : public testing::ProgramOnRadioSim {
 protected:
  void Start(int model, int detect, const std::vector<std::string>& simArgs) {
    StartProgram("icom", simArgs,
                 "PROTOCOL=6\nADDR=8\nRIGMODEL=" + std::to_string(model) + "\nDETECT=" + std::to_string(detect) + "\n");
    ASSERT_EQ(program_->app.SelectedProtocol(), Protocol::Hamlib);
    ASSERT_EQ(program_->app.SelectedRadio().RigModel, model);
  }
  // Channels in FM, the simulator's signal on channel 2.
  void ScanForHits() { ProgramOnRadioSim::ScanForHits(1); }
};

TEST_F(HamlibRadiosim, ManualFollowsAnIcR7000AndTheFrontPanelTunesIt) {
  Start(kIcR7000, 0, {"--freq", "145.0"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14500000; })) << app.Cur.Freq;
  EXPECT_EQ(app.Cur.Mode, 1);
  program_->window.RefreshVfo();
  program_->window.vfo.VFOFrq[3].Click();
  ASSERT_EQ(app.Queue.Pending.Freq, 14600000);
  EXPECT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14600000; })) << app.Cur.Freq;
  EXPECT_GE(sim_->Count("> FE FE 08 E0 05 00 00 00 46 01 FD"), 1);  // Hamlib's own set-frequency frame
  for (const auto& line : log_) EXPECT_EQ(line.find("not responding"), std::string::npos) << line;
}

TEST_F(HamlibRadiosim, AnIcR7000WithoutASignalReportSaysSoOnce) {
  Start(kIcR7000, 2, {"--signal", "146.52:12"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq != 0; }));
  EXPECT_TRUE(RunUntil([&] { return app.Cur.Freq != 0 && Logged("Icom IC-R7000 cannot report a signal") == 1; }, 5s));
  EXPECT_EQ(Logged("Icom IC-R7000 cannot report a signal"), 1);
}

TEST_F(HamlibRadiosim, ScanHitsBySMeterOnAnIcR7100) {
  Start(kIcR7100, 2, {"--signal", "146.52:12"});
  ScanForHits();
  EXPECT_GE(sim_->Count("> FE FE 08 E0 15 02 FD"), 1);
}

TEST_F(HamlibRadiosim, ScanHitsBySquelchOnAnIcR7100) {
  Start(kIcR7100, 1, {"--signal", "146.52:12"});
  ScanForHits();
  EXPECT_GE(sim_->Count("> FE FE 08 E0 15 01 FD"), 1);
}

TEST_F(HamlibRadiosim, ARadioThatFallsSilentIsOnePairOfMessages) {
  // Silent from 3 s to 5 s after start: the program has opened and polled before that.
  Start(kIcR7000, 0, {"--freq", "145.0", "--fault", "silent:3000:2000"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return Logged("Hamlib responding again..") == 1; }, 20s))
      << ::testing::PrintToString(log_);
  EXPECT_EQ(Logged("Hamlib not responding.."), 1);
  EXPECT_TRUE(RunUntil([&] { return app.Cur.Freq == 14500000; }));
}

TEST_F(HamlibRadiosim, ARadioThatGoesAwayIsPickedUpAgain) {
  Start(kIcR7100, 0, {"--freq", "145.0"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14500000; }));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    sim_->Stop();
    ASSERT_TRUE(RunUntil([&] { return Logged("Com port 1 lost") == round; })) << ::testing::PrintToString(log_);
    // The radio comes back on the same link, tuned elsewhere.
    const std::string freq = round == 1 ? "146.0" : "147.0";
    sim_ = std::make_unique<testing::RadioSim>(SV_RADIOSIM, dir_.path(), "icom",
                                      std::vector<std::string>{"--freq", freq, "--baud", "9600"});
    ASSERT_TRUE(sim_->Ready());
    const std::int32_t expected = round == 1 ? 14600000 : 14700000;
    EXPECT_TRUE(RunUntil([&] { return Logged("Hamlib responding again..") == round && app.Cur.Freq == expected; }))
        << app.Cur.Freq << ::testing::PrintToString(log_);
    EXPECT_EQ(Logged("Com port 1 open again"), round);
    EXPECT_EQ(Logged("Com port 1 lost"), round);
    EXPECT_EQ(Logged("Hamlib not responding.."), round);
  }
}

TEST_F(HamlibRadiosim, ARefusedAttenuatorIsLoggedOnce) {
  // The simulated radio refuses the IC-R7100 backend's attenuator command; Manual tunes again and
  // again as the channel steps.
  Start(kIcR7100, 0, {"--freq", "145.0"});
  App& app = program_->app;
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14500000; }));
  for (const std::int32_t freq : {14510000, 14520000, 14530000}) {
    program_->app.Queue.PostTune(freq, 1, kTrue);
    ASSERT_TRUE(RunUntil([&] { return app.Cur.Freq == freq; })) << app.Cur.Freq;
  }
  int refused = 0;
  for (const auto& line : log_) refused += line.starts_with("Hamlib set_level ATT: ");
  EXPECT_EQ(refused, 1) << ::testing::PrintToString(log_);
}

// A Scan's tune sends what changed and nothing the radio refused: the attenuator the radio
// refuses is asked for once, the mode once. What is left of a channel is its
// frequency and its meter.
TEST_F(HamlibRadiosim, AScanStepSendsOnlyWhatChangedAndNothingRefused) {
  Start(kIcR7100, 2, {"--freq", "145.0"});
  App& app = program_->app;
  for (int c = 1; c <= 3; ++c) {
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    ch.Freq = 14600000 + c * 10000;
    ch.Mode = 1;
    ch.Att = kTrue;
    ch.Valid = kTrue;
  }
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14500000; }));
  const std::size_t before = sim_->LogLines().size();
  ModeButton(1).Click();
  // Scan runs inside the request step: a timer of the program's own ends it.
  Timer watch(*host_, "watch");
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  watch.onTimer = [&] {
    if (sim_->Count("> FE FE 08 E0 05 00 00 30 46 01 FD") >= 5 || std::chrono::steady_clock::now() > deadline)
      ModeButton(0).Click();
  };
  watch.SetInterval(100ms);
  watch.Start();
  ASSERT_TRUE(RunUntil([&] { return app.Queue.BaseMode == RequestCode::Manual && app.Queue.Request == RequestCode::Manual; }, 25s));
  const std::vector<std::string> lines = sim_->LogLines();
  // The program's frames from the Scan's first set of a channel to its last.
  std::vector<std::string> scan;
  for (std::size_t i = before; i < lines.size(); ++i)
    if (lines[i].starts_with("> ")) scan.push_back(lines[i].substr(2));
  const auto isSet = [](const std::string& f) { return f.starts_with("FE FE 08 E0 05 "); };
  const auto first = std::find_if(scan.begin(), scan.end(), isSet);
  const auto last = std::find_if(scan.rbegin(), scan.rend(), isSet).base();
  ASSERT_LT(first, last);
  int sets = 0;
  int attenuator = 0;
  int modes = 0;
  for (auto it = first; it != last; ++it) {
    sets += isSet(*it);
    attenuator += it->starts_with("FE FE 08 E0 11 ");
    modes += it->starts_with("FE FE 08 E0 06 ");
  }
  const auto frames = static_cast<int>(last - first);
  EXPECT_GE(sets, 13);
  // A channel is its set, Hamlib's own read-back of the frequency, and the Scan's two meter
  // reads. The attenuator and the mode go out on the first channel only.
  EXPECT_LE(frames, 4 * sets + 2) << ::testing::PrintToString(std::vector<std::string>(first, last));
  EXPECT_LE(attenuator, 1);
  EXPECT_LE(modes, 1);
  int refused = 0;
  for (const auto& line : log_) refused += line.starts_with("Hamlib set_level ATT: ");
  EXPECT_LE(refused, 1) << ::testing::PrintToString(log_);
}

}  // namespace
}  // namespace sv
