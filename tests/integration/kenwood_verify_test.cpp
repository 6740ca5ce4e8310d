// Kenwood radios that do not know the verifying query "ID;", end to end against radiosim answering
// late now and then: one that refuses it scans with nothing false in the log, one that never
// answers it gets every setting of a Set All once, started while Manual polls it.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "program_on_radiosim.h"

namespace sv {
namespace {

using namespace std::chrono_literals;

constexpr int kChannels = 12;

std::int32_t StoreFreq(int c) { return 14600000 + c * 2500; }

class KenwoodVerify : public testing::ProgramOnRadioSim {
 protected:
  void Start(const char* fault) {
    StartProgram("kenwood", {"--fault", fault, "--latency", "20:250", "--memory", (dir_.path() / "memory.txt").string()},
                 fmt::format("PROTOCOL=2\nADDR=8\nDETECT=2\nTIMEOUT=150\nMAXCHAN={}\n", kChannels));
    ASSERT_TRUE(program_);
    App& app = program_->app;
    for (int c = 0; c < kChannels; ++c) {
      MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
      ch.Freq = StoreFreq(c);
      ch.Mode = 1;
      ch.Valid = kTrue;
    }
    ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq != 0; }, 15s));
  }

  // The frames the program sent that begin with `prefix`, counted by their text.
  std::map<std::string, int> Sent(const std::string& prefix) const {
    std::map<std::string, int> sent;
    for (const auto& line : sim_->LogLines())
      if (line.rfind("> " + prefix, 0) == 0) ++sent[line.substr(2)];
    return sent;
  }
};

TEST_F(KenwoodVerify, RadioThatRefusesTheQueryScansWithNothingFalseLogged) {
  ASSERT_NO_FATAL_FAILURE(Start("reject:ID"));
  App& app = program_->app;
  ModeButton(1).Click();
  const auto until = std::chrono::steady_clock::now() + 3s;
  Timer stop(*host_, "stop");
  stop.onTimer = [&] {
    if (std::chrono::steady_clock::now() >= until) ModeButton(0).Click();
  };
  stop.SetInterval(100ms);
  stop.Start();
  ASSERT_TRUE(RunUntil([&] { return app.Queue.BaseMode == RequestCode::Manual && app.Queue.Request == RequestCode::Manual; }, 15s));
  for (const auto& line : log_) EXPECT_EQ(line.find("Kenwood rejected cmd:"), std::string::npos) << line;
  // Scan went on from channel to channel; the query went behind the first tune and, asked alone to
  // tell what the radio does with it, at most twice more, then never again.
  EXPECT_GE(Sent("FA").size(), 4u);
  EXPECT_LE(Sent("ID;")["ID;"], 3);
}

TEST_F(KenwoodVerify, RadioThatNeverAnswersTheQueryGetsEachStoreOnce) {
  ASSERT_NO_FATAL_FAILURE(Start("ignore:ID"));
  App& app = program_->app;
  app.Cur.Channel = app.Saved.Channel = 0;
  // Set All pressed while Manual polls: the poll's answer may still be on its way.
  ModeButton(4).Click();
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual; }, 60s));
  const auto stores = Sent("MW");
  EXPECT_EQ(stores.size(), static_cast<std::size_t>(kChannels));
  for (const auto& [frame, count] : stores) EXPECT_EQ(count, 1) << frame;
  for (const auto& line : log_) EXPECT_EQ(line.find("Kenwood rejected cmd:"), std::string::npos) << line;

  probe_.reset();
  program_.reset();
  sim_->Stop();
  std::ifstream in(dir_.path() / "memory.txt");
  std::string expected;
  for (int c = 0; c < kChannels; ++c)
    expected += fmt::format("{},{}.{:05},FM,0\n", c, StoreFreq(c) / 100000, StoreFreq(c) % 100000);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace sv
