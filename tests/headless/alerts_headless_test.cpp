// Alert rules in the headless program on a Kenwood radiosim at 9600 baud with a signal that
// comes and goes: a rule's program runs at each hit's beginning, another's at its end with the
// hit log's duration, and a rule with the default limit fires once for a channel that keeps
// hitting.

#include <gtest/gtest.h>

#include <signal.h>

#include <sstream>

#include "mqtt_receiver.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::string> Runs(const fs::path& file) {
  std::vector<std::string> out;
  std::istringstream in(ReadFile(file));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string Item(const std::string& run, const std::string& name) {
  const auto at = run.find(name + "=");
  if (at == std::string::npos) return "(none)";
  const auto from = at + name.size() + 1;
  return run.substr(from, run.find('\x1f', from) - from);
}

TEST(AlertsHeadless, RulesRunTheirProgramsOnRealHits) {
  ScratchDir scratch("sv-alerts-headless");
  const fs::path dir = scratch / "rx";
  const fs::path begins = scratch / "begins.txt", ends = scratch / "ends.txt", once = scratch / "once.txt";
  auto rule = [](int n, const std::string& args, const std::string& more) {
    const std::string k = "RULE" + std::to_string(n) + "_";
    return k + "NAME=r" + std::to_string(n) + "\n" + k + "PROGRAM=" SV_ALERT_PROBE "\n" + k + "ARGUMENTS=" + args +
           " ok\n" + k + "NOTIFY=0\n" + more;
  };
  const std::string rules = "[Alerts]\nCOUNT=3\n" + rule(1, begins.string(), "RULE1_CHANNELS=1\nRULE1_LIMIT=0\n") +
                            rule(2, ends.string(), "RULE2_AT_END=1\nRULE2_LIMIT=0\n") +
                            rule(3, once.string(), "RULE3_WORDS=simplex\n");
  Receiver rx(dir, 0, "", "1 146.52 FM 0 0 VALID NODELAY \nSCAN\n", {"146.52:12:600:600"}, rules);
  ASSERT_TRUE(rx.program) << ReadFile(dir / "sim.out");
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < end && (Runs(begins).size() < 3 || Runs(ends).size() < 2))
    std::this_thread::sleep_for(50ms);
  ASSERT_EQ(rx.program->Stop(SIGTERM), 0);
  const auto b = Runs(begins), e = Runs(ends), o = Runs(once);
  ASSERT_GE(b.size(), 3u) << rx.Log();
  ASSERT_GE(e.size(), 2u) << rx.Log();
  for (const std::string& run : b) {
    EXPECT_EQ(Item(run, "SORVANTA_CHANNEL"), "1");
    EXPECT_EQ(Item(run, "SORVANTA_FREQUENCY_HZ"), "146520000");
    EXPECT_EQ(Item(run, "SORVANTA_MODE"), "FM");
    EXPECT_EQ(Item(run, "SORVANTA_SERVICE"), "Amateur 2 m FM simplex calling");
    EXPECT_EQ(Item(run, "SORVANTA_AUDIO"), "");
    EXPECT_EQ(Item(run, "stdin"), "eof");
  }
  // The end's runs carry the hit log's duration and strength: each is a row of the log.
  const std::string csv = rx.HitLog();
  for (const std::string& run : e) {
    const std::string row = Item(run, "SORVANTA_START") + "," + Item(run, "SORVANTA_DURATION_S") + ",1,146.52000,FM," +
                            Item(run, "SORVANTA_STRENGTH") + ",Amateur 2 m FM simplex calling\n";
    EXPECT_NE(csv.find(row), std::string::npos) << row << csv;
  }
  EXPECT_EQ(o.size(), 1u) << "one alert per rule per channel within its 60 s";
  EXPECT_EQ(rx.Log().find("Alert program"), std::string::npos) << rx.Log();
}

}  // namespace
}  // namespace sv::testing
