// Scan left for Manual while a channel holds a signal that comes and goes, against a radio that
// answers late now and then: in Manual the panel shows, and the hit log names, the channel whose
// frequency the radio is on, on every protocol with a signal report.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <string>
#include <vector>

#include "program_on_radiosim.h"

namespace sv {
namespace {

using namespace std::chrono_literals;

struct ManualRun {
  const char* sim;
  int protocol;
};

void PrintTo(const ManualRun& run, std::ostream* os) { *os << run.sim; }

class ScanToManual : public testing::ProgramOnRadioSim, public ::testing::WithParamInterface<ManualRun> {};

TEST_P(ScanToManual, HitsAfterManualNameTheChannelTheRadioIsOn) {
  StartProgram(GetParam().sim, {"--signal", "146.52:9:2000:2000", "--latency", "10:100"},
               fmt::format("PROTOCOL={}\nADDR=8\nDETECT=2\nTIMEOUT=150\n", GetParam().protocol));
  ASSERT_TRUE(program_);
  App& app = program_->app;
  app.StepValue = 1250;  // the AR8000's tune line carries the step
  auto set = [&](int c, std::int32_t freq, const char* service) {
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    ch.Freq = freq;
    ch.Mode = 1;
    ch.Valid = kTrue;
    ch.Service = service;
  };
  set(1, 14652000, "Calling");
  set(2, 16255000, "Weather");
  app.Options.LoggingOn = 1;
  struct Heard {
    int channel;
    std::int32_t freq;
    bool manual;
  };
  std::vector<Heard> hits;
  HitStream::Registration heard = program_->engine.hitStream.Listen([&](const HitEvent& e) {
    if (e.phase != HitPhase::End) hits.push_back({e.hit.channel, e.hit.freq, app.Queue.Request == RequestCode::Manual});
  });
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq != 0; }, 15s));

  ModeButton(1).Click();
  Timer manual(*host_, "manual");
  manual.onTimer = [&] {
    manual.Stop();
    ModeButton(0).Click();
  };
  manual.SetInterval(4300ms);
  manual.Start();
  ASSERT_TRUE(RunUntil([&] { return app.Queue.BaseMode == RequestCode::Manual && app.Queue.Request == RequestCode::Manual; }, 15s));
  // Manual goes on while the signal comes and goes twice.
  const auto until = std::chrono::steady_clock::now() + 6s;
  RunUntil([&] { return std::chrono::steady_clock::now() >= until; }, 10s);
  heard.Cancel();

  const MemoryChannel& shown = app.Store.Channels[static_cast<std::size_t>(app.Cur.Channel)];
  EXPECT_EQ(shown.Freq, app.Cur.Freq) << "channel " << app.Cur.Channel << " shown on " << app.Cur.Freq;
  int inManual = 0;
  for (const Heard& h : hits) {
    inManual += h.manual;
    const std::int32_t channelFreq = app.Store.Channels[static_cast<std::size_t>(h.channel)].Freq;
    EXPECT_EQ(channelFreq, h.freq) << "hit on " << h.freq << " logged under channel " << h.channel
                                   << (h.manual ? " in Manual" : " in Scan");
  }
  EXPECT_GT(inManual, 0) << "no hit in Manual";
}

const ManualRun kRuns[] = {{"kenwood", 2}, {"aor3000", 3}, {"aor8000", 4}};

INSTANTIATE_TEST_SUITE_P(Radiosim, ScanToManual, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.sim); });

}  // namespace
}  // namespace sv
