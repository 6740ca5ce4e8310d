// Scan end to end: App, Engine, RadioDispatch and PosixCommPort on the Qt host against radiosim
// as an OPTO radio with two signals on the air, one of them keying on and off.

#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app.h"
#include "engine/engine.h"
#include "forwarding_radio.h"
#include "platform/forms/timer.h"
#include "platform/posix_serial_port.h"
#include "qt/qt_host.h"
#include "radio/dispatch.h"
#include "integration_fixture.h"
#include "run_probe.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

// The real dispatch, with the moments the engine tunes away noted down.
class TimedRadio : public testing::ForwardingRadio {
 public:
  TimedRadio(RadioControl& link, EventHost& host) : ForwardingRadio(link), host_(host) {}
  std::vector<milliseconds> tunes;

  void TuneRadio() override {
    tunes.push_back(host_.Elapsed());
    ForwardingRadio::TuneRadio();
  }

 private:
  EventHost& host_;
};

struct Hit {
  int channel;
  std::string line;
  milliseconds at;
};

TEST(EngineAgainstRadiosim, ScanLogsHoldsAndResumesOnTheChannelsWithSignals) {
  testing::QtApp();
  testing::ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  testing::RadioSim sim(SV_RADIOSIM, dir.path(), "opto", {"--signal", "146.52:9", "--signal", "151.1:9:700:1300"});
  ASSERT_TRUE(sim.Ready()) << "radiosim did not come up";

  QtHost host(QtHost::Mode::Headless);
  App app(host);
  PosixCommPort port(host, [link = sim.Link()](int) { return link; });
  RadioDispatch radio(app, port);
  TimedRadio timed(radio, host);
  Engine engine(app);
  app.SetRadio(timed);
  app.SetEngine(engine);

  RadioProfile& profile = app.SelectedRadio();
  profile.Protocol = Protocol::Opto;
  profile.ComPort = 1;
  profile.BaudIndex = 4;
  profile.SignalDetect = SignalDetection::Software;
  profile.Address = 8;
  profile.Timeout = 100;
  radio.OpenRadioPort();
  ASSERT_TRUE(port.PortOpen()) << port.OpenError();

  auto set = [&](int c, std::int32_t freq, bool valid) {
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    ch.Freq = freq;
    ch.Mode = 1;
    ch.Valid = ToFlag(valid);
  };
  set(1, 14652000, true);
  set(2, 15110000, true);
  set(3, 16240000, true);
  set(4, 14652000, false);  // on the air, but not in use: never tuned
  set(10, 15500000, true);
  app.Options.SignalResume = 1;
  app.Options.ResumeTime = 3;

  std::vector<Hit> hits;
  std::vector<std::string> others;
  testing::RunProbe probe(app);
  probe.onLogLine = [&](const std::string& line) {
    const std::string text = line.substr(line.find(" :") + 2);
    if (text.rfind("CH ", 0) == 0)
      hits.push_back({std::stoi(text.substr(3, 3)), text, host.Elapsed()});
    else
      others.push_back(text);
  };
  app.Second_Timer.onTimer = [&] { engine.SecondTick(); };
  app.Second_Timer.SetInterval(1000ms);
  app.Second_Timer.Start();

  std::vector<milliseconds> stops;
  auto count = [&](int c) {
    return std::count_if(hits.begin(), hits.end(), [c](const Hit& h) { return h.channel == c; });
  };
  // Scans until `done` holds, or the deadline; false at the deadline.
  auto scanUntil = [&](const std::function<bool()>& done, milliseconds limit) {
    const milliseconds deadline = host.Elapsed() + limit;
    Timer watch(host, "watch");
    watch.onTimer = [&] {
      if (app.Queue.Request != RequestCode::Scan || !(done() || host.Elapsed() > deadline)) return;
      stops.push_back(host.Elapsed());
      engine.SelectMode(RequestCode::Manual);
    };
    watch.SetInterval(100ms);
    watch.Start();
    app.Queue.Request = RequestCode::Scan;
    engine.RunScan();
    return host.Elapsed() <= deadline + 200ms;
  };

  // The steady signal holds the scan until it resumes, again and again.
  ASSERT_TRUE(scanUntil([&] { return count(1) >= 3; }, 30s)) << hits.size() << " hits";
  // Ticks of the resume and the keyed signal's 2 s cycle can fall into step, so the keyed one
  // is listened for on its own: the steady channel is taken out of use, as the user would.
  app.Store.Channels[1].Valid = kFalse;
  const std::size_t before = hits.size();
  ASSERT_TRUE(scanUntil([&] { return count(2) >= 2; }, 30s)) << hits.size() << " hits";
  EXPECT_EQ(count(1), std::count_if(hits.begin(), hits.begin() + static_cast<long>(before),
                                    [](const Hit& h) { return h.channel == 1; }))
      << "a channel out of use is not scanned";

  for (const Hit& h : hits) {
    ASSERT_TRUE(h.channel == 1 || h.channel == 2) << h.line;
    EXPECT_EQ(h.line, h.channel == 1 ? "CH 001 0146.52000mhz FM  S09" : "CH 002 0151.10000mhz FM  S09");
  }
  for (int quiet : {3, 4, 10}) EXPECT_EQ(app.Store.Channels[static_cast<std::size_t>(quiet)].Count, 0) << quiet;

  // How long each hit was held: until the engine tuned the next channel.
  for (const Hit& h : hits) {
    const auto next = std::upper_bound(timed.tunes.begin(), timed.tunes.end(), h.at);
    if (next == timed.tunes.end()) continue;
    // a hold that a stop ended says nothing
    if (std::any_of(stops.begin(), stops.end(), [&](milliseconds s) { return s >= h.at && s <= *next; })) continue;
    const milliseconds held = *next - h.at;
    if (h.channel == 1) {
      // The steady signal is released by the resume: three ticks of the one-second timer,
      // the first of which may come at once; a busy machine may add a little to the release.
      EXPECT_GE(held, 2000ms) << h.at.count();
      EXPECT_LE(held, 5000ms) << h.at.count();
    } else {
      // The keyed one is held only while it lasts (700 ms), well short of the resume time.
      EXPECT_LT(held, 2000ms) << h.at.count();
    }
  }
  EXPECT_GT(app.Store.Channels[1].Time, 0) << "hold time counted on the channel";
}

}  // namespace
}  // namespace sv
