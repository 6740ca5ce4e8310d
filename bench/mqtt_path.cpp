// The MQTT path with a mosquitto broker on loopback: how many hits a second it carries from the
// hit stream's listener to a subscriber, the time from a hit's announcement to its message at the
// subscriber (goal: median under 50 ms on a quiet machine), and the CPU of the headless program
// connected to the broker with nothing to tell it.
// Usage: bench_mqtt_path [HITS] [IDLE_SECONDS]   (defaults 2000 and 10)

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>

#include <functional>
#include <thread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench_help.h"
#include "child_process.h"
#include "mosquitto_run.h"
#include "app/remote_parts.h"
#include "qt/mqtt_client.h"
#include "remote/mqtt_publisher.h"
#include "scratch_dir.h"
#include "test_host.h"
#include "process_cpu.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs Qt's event loop on the calling thread until `done` holds or the limit has passed. The
// condition is tested before the clock, so one that comes true during the last round still counts
// as success.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

using sv::bench::ProcessCpuSeconds;

// Odd serials begin a hit and even ones end it, so a run of serials sends both phases in turn. The
// frequency 14652000 stands for 146.52 MHz.
sv::HitEvent Hit(std::uint64_t serial) {
  sv::HitEvent e;
  e.phase = serial % 2 ? sv::HitPhase::Begin : sv::HitPhase::End;
  e.hit.serial = serial;
  e.hit.channel = 12;
  e.hit.freq = 14652000;
  e.hit.mode = 1;
  e.hit.service = "Amateur 2 m FM simplex calling";
  return e;
}

}  // namespace

// Connects a publisher and a subscriber to one broker, then measures in three stages: single hits
// for latency, a burst for the rate, and the headless program's idle CPU. The first two share
// `received` and `lastArrival`, which the subscriber's message hook updates. The third uses the
// same broker but a process and station of its own.
int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_mqtt_path [HITS] [IDLE_SECONDS]\n"
                            "Hits a second through the MQTT path to a subscriber on a loopback mosquitto, the\n"
                            "time from a hit's announcement to its message there, and the idle CPU of the\n"
                            "headless program connected to the broker.\n"
                            "  HITS          hits sent for the rate (default 2000)\n"
                            "  IDLE_SECONDS  how long to measure the idle CPU (default 10)\n"))
    return 0;
  if (!sv::testing::HaveMosquitto()) {
    fmt::print("mosquitto is not installed (scripts/setup.sh installs it)\n");
    return 1;
  }
  // Text that is no number becomes 0 in atoi and is raised to 1, so at least one hit is sent.
  const int hits = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  // QCoreApplication keeps references to its argument count and list, so these variables must live
  // as long as it does. The bench's own arguments are not passed on.
  int qargc = 1;
  char name[] = "bench_mqtt_path";
  char* qargv[] = {name, nullptr};
  QCoreApplication qapp(qargc, qargv);
  // Declared before the broker, the directory outlives it when main returns.
  sv::testing::ScratchDir dir("sv-bench-mqtt");
  sv::testing::Broker broker(dir.path());
  if (!broker.Ready()) {
    fmt::print("the broker did not start\n");
    return 1;
  }

  sv::MqttSettings settings;
  settings.host = "127.0.0.1";
  settings.port = broker.Port();
  settings.station = "bench";
  sv::TestHost host;
  sv::App app(host);
  sv::MqttPublisher publisher(sv::MqttPublisherPartsOf(app), settings, "bench");

  // The hooks hold references to these variables, so they are declared before the clients and
  // outlive them.
  std::size_t received = 0;
  Clock::time_point lastArrival;
  sv::MqttClient::Hooks subHooks;
  bool subUp = false;
  subHooks.connected = [&] { subUp = true; };
  subHooks.message = [&](const std::string&, const std::string&) {
    ++received;
    lastArrival = Clock::now();
  };
  // The topic repeats the station "bench" from the settings; change one without the other and no
  // hit is received. The two client names must differ as well, since an MQTT broker drops the
  // older of two connections with the same name.
  sv::MqttClient subscriber(settings, {}, "bench-sub", "sorvanta/bench-sub/availability", "sorvanta/bench/hit", subHooks);
  sv::MqttClient::Hooks pubHooks;
  pubHooks.connected = [&] { publisher.Connected(); };
  pubHooks.disconnected = [&] { publisher.Disconnected(); };
  sv::MqttClient client(settings, {}, "bench-pub", publisher.Topics().availability, {}, pubHooks);
  std::string why;
  if (!subscriber.Start(why) || !client.Start(why)) {
    fmt::print("{}\n", why);
    return 1;
  }
  // The outlet is set before RunUntil begins to process events and wait for the connection.
  publisher.SetOutlet(&client);
  if (!RunUntil([&] { return subUp && publisher.IsConnected(); }, 10s)) {
    fmt::print("no connection to the broker\n");
    return 1;
  }
  QThread::msleep(200);  // the subscription is in place

  // Latency: one hit at a time, each waited for.
  std::vector<double> ms;
  for (int n = 0; n < 200; ++n) {
    // Remembering the count first lets the wait below end on the message of this hit.
    const std::size_t before = received;
    const auto sent = Clock::now();
    publisher.Hear(Hit(static_cast<std::uint64_t>(n) + 1));
    // A hit that does not arrive in 5 s ends the stage, and the report gives the number that did.
    if (!RunUntil([&] { return received > before; }, 5s)) break;
    // The arrival time is taken in the message hook, so the time RunUntil needs to notice it is
    // not counted.
    ms.push_back(std::chrono::duration<double, std::milli>(lastArrival - sent).count());
  }
  std::sort(ms.begin(), ms.end());
  // Rounds the rank down: of 200 times, 0.95 gives index 189. Without any times it gives 0, as
  // size() - 1 would wrap round.
  auto at = [&](double q) { return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };

  // Rate: a burst of hits, as fast as the listener is told of them.
  const std::size_t base = received;
  const auto t0 = Clock::now();
  for (int n = 0; n < hits; ++n) {
    // Serials start at 1000, clear of the 1 to 200 used for latency.
    publisher.Hear(Hit(static_cast<std::uint64_t>(n) + 1000));
    // Every 50 hits the event loop gets a turn, so network traffic can move during the burst and
    // not only after it.
    if (n % 50 == 0) QCoreApplication::processEvents();
  }
  const bool all = RunUntil([&] { return received - base >= static_cast<std::size_t>(hits); }, 60s);
  // Counted to the last arrival and not to the end of the wait, so a missing hit does not add the
  // 60 s limit to the rate.
  const double seconds = std::chrono::duration<double>(lastArrival - t0).count();

  fmt::print("hit announcement to subscriber, {} hits one at a time: median {:.2f} ms, 95th percentile {:.2f} ms, "
             "worst {:.2f} ms (goal: median under 50 ms)\n",
             ms.size(), at(0.5), at(0.95), ms.empty() ? 0.0 : ms.back());
  fmt::print("burst of {} hits (QoS 1): {} arrived in {:.3f} s = {:.0f} hits/s{}\n", hits, received - base, seconds,
             static_cast<double>(received - base) / std::max(seconds, 1e-9), all ? "" : " (not all arrived)");

  // Idle CPU of the headless program connected to the broker, LOCAL radio in Manual.
  const auto config = dir / "SORVANTA.INI";
  std::ofstream(config) << "[MQTT]\nBROKER=127.0.0.1:" << broker.Port() << "\nSTATION=idle\n";
  sv::testing::ChildProcess program({SV_SORVANTA_BIN, "--headless", "--config", config.string()},
                                    {dir / "out.log", {}});
  // Waits for the program's own report that it is connected; otherwise the idle figure could
  // include the connecting.
  if (!program.WaitForText("connected as sorvanta/idle", 10s)) {
    fmt::print("the headless program did not connect\n");
    return 1;
  }
  // One more second keeps the rest of the start-up out of the first CPU reading.
  std::this_thread::sleep_for(1s);
  const double cpu0 = ProcessCpuSeconds(program.Pid());
  const auto w0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds{idleSeconds});
  const double cpu1 = ProcessCpuSeconds(program.Pid());
  const double wall = std::chrono::duration<double>(Clock::now() - w0).count();
  program.Stop(SIGTERM);
  fmt::print("headless program, MQTT connected and idle, LOCAL radio in Manual: {:.2f} s CPU in {:.1f} s = {:.2f} % "
             "of one core\n",
             cpu1 - cpu0, wall, (cpu1 - cpu0) / wall * 100.0);
  return 0;
}
