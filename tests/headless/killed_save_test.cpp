// The built program killed at random moments while it saves 1000 channels at exit: the target
// is always the old file or the complete new one, and no temporary file outlives the next run.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "child_process.h"
#include "core/app.h"
#include "files/frequency_files.h"
#include "test_host.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string WithoutHeader(const std::string& text) {
  const auto end = text.find('\n');
  return end == std::string::npos ? std::string{} : text.substr(end + 1);
}

std::string ChannelList(int variant) {
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += fmt::format("{:03d} {}.{:05d} FM  {:05d} 00010 S05 TSTAMP 00000000 PL 0.0 0.0 0.0  VALID  DELAY Service {} {}\r\n",
                        i, 100 + variant * 10 + i % 7, i * 7, i % 50 + variant, i, variant);
  // A line in error logs its record once the channels before it are in: the run is then ready
  // (a termination during the reading would end the reading there).
  return text + "1000 1 FM 0 0 \r\n";
}

struct KilledSave : ::testing::Test {
  // One folder per run: test runs of other build trees may be going on at the same time.
  fs::path dir = fs::temp_directory_path() / ("sv_killed_save_" + std::to_string(::getpid()));
  fs::path ini = dir / "SORVANTA.INI";
  fs::path target = dir / "OUT.frq";
  std::array<fs::path, 2> lists = {dir / "A.frq", dir / "B.frq"};

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int v = 0; v < 2; ++v) std::ofstream(lists[v], std::ios::binary) << ChannelList(v);
    std::ofstream(target, std::ios::binary) << "* the first content\r\n";
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // What a complete save of the list onto the present target holds after its header.
  std::string ExpectedAfterSave(const fs::path& list) {
    const fs::path reference = dir / "reference" / "OUT.frq";
    fs::create_directories(reference.parent_path());
    fs::copy_file(target, reference, fs::copy_options::overwrite_existing);
    TestHost host;
    App app(host);
    OpenFrequencyFile(app, list);
    EXPECT_TRUE(SaveFrequencyFile(app, reference));
    const std::string text = WithoutHeader(ReadFile(reference));
    fs::remove_all(reference.parent_path());
    return text;
  }

  // Starts the program reading the list and saving at exit, waits until it is ready, and asks it
  // to end; the caller decides when, if ever, it is killed.
  std::unique_ptr<ChildProcess> StartAndTerminate(const fs::path& list) {
    // The last run's output must not pass for this one's.
    fs::remove(dir / "stdout.txt");
    auto child = std::make_unique<ChildProcess>(
        SV_SORVANTA_BIN, std::vector<std::string>{"--headless", "--config", ini.string(), list.string(), "--save", target.string()},
        dir);
    EXPECT_TRUE(child->WaitForText("Record 1001 Range Error!"));
    ::kill(child->Pid(), SIGTERM);
    return child;
  }

  std::set<std::string> Leftovers() const {
    const std::set<std::string> known = {"SORVANTA.INI", "OUT.frq", "A.frq", "B.frq", "stdout.txt", "stderr.txt"};
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (!known.contains(e.path().filename().string())) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(KilledSave, EveryTargetIsOldOrCompleteNewAndNoTemporaryFileRemains) {
  // How long an exit takes here, so that the kills spread over all of it.
  std::chrono::microseconds exitTime{0};
  {
    const auto start = Clock::now();
    auto child = StartAndTerminate(lists[0]);
    ASSERT_EQ(child->Stop(0), 0);
    exitTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  }
  std::chrono::microseconds exitOnly{0};
  {
    auto child = StartAndTerminate(lists[1]);
    const auto start = Clock::now();
    ASSERT_EQ(child->Stop(0), 0);
    exitOnly = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  }
  const auto window = std::max(exitOnly * 3 / 2, std::chrono::microseconds{20000});

  std::mt19937 random(20261216);
  int old = 0, complete = 0, leftoversSeen = 0;
  constexpr int kKills = 200;
  for (int i = 0; i < kKills; ++i) {
    const fs::path& list = lists[static_cast<std::size_t>(i % 2)];
    const std::string before = WithoutHeader(ReadFile(target));
    const std::string after = ExpectedAfterSave(list);
    auto child = StartAndTerminate(list);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, window.count())(random)));
    ::kill(child->Pid(), SIGKILL);
    child.reset();  // reaps it
    const std::string now = WithoutHeader(ReadFile(target));
    if (now == before) {
      ++old;
    } else if (now == after) {
      ++complete;
    } else {
      std::ofstream(dir / "expected-old.txt", std::ios::binary) << before;
      std::ofstream(dir / "expected-new.txt", std::ios::binary) << after;
      FAIL() << "kill " << i << ": the target is neither the old nor the complete new file (expected-old.txt, "
             << "expected-new.txt and OUT.frq are kept in " << dir << ")";
    }
    leftoversSeen += static_cast<int>(Leftovers().size());
  }
  // The next run that saves clears whatever a killed one left.
  ASSERT_EQ(StartAndTerminate(lists[0])->Stop(0), 0);
  const std::set<std::string> left = Leftovers();
  EXPECT_EQ(left, std::set<std::string>{});
  std::printf("killed saves: %d kills over 0..%lld us after SIGTERM (exit takes %lld us, start and exit %lld us): "
              "%d old, %d complete new, %d temporary files seen right after a kill, %zu after the next run\n",
              kKills, static_cast<long long>(window.count()), static_cast<long long>(exitOnly.count()),
              static_cast<long long>(exitTime.count()), old, complete, leftoversSeen, left.size());
}

}  // namespace
}  // namespace sv::testing
