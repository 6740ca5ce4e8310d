// The whole program against a radio that answers late now and then, at 9600 baud, while the user
// clicks and a network client talks: what a real radio on a real desk does to it. radiosim holds
// each answer back by 10 to 170 ms against the program's 150 ms time-out, so now and then an answer
// comes after the time-out; the user's clicks and keys keep the host from sleeping in its
// yields, which is when a wait that counts yields instead of time gives up at once.
//
// For every protocol with a memory transfer: Load All and Set All of 30 channels hold each
// channel's own content and send no command again before a time-out of silence; rigctld sets in
// quick succession and clicks during a tune all reach the radio, in order, and a set is answered
// once the radio has it; an outage is one pair of messages, and late answers within the time-out
// are none.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_on_radiosim.h"
#include "rigctl_client.h"

namespace sv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::RigctlClient;

constexpr int kTimeoutMs = 150;
// Near the time-out and one answer in eight beyond it: 10 to 170 ms, 90 on average, which keeps a
// transfer of 120 exchanges within some seconds.
constexpr const char* kLateNowAndThen = "10:160";
// Late, but always within the time-out: 10 to 110 ms.
constexpr const char* kLateWithinTimeout = "10:100";
constexpr int kChannels = 30;

struct LateRun {
  const char* sim;  // radiosim's name of the protocol
  int protocol;     // the configuration's PROTOCOL
  int detect;       // DETECT: "Software" where the radio reports its signal
  // What Load All reads back for the memory file's FM, AM and USB channels.
  std::array<int, 3> loadedModes;
  // The names the simulator writes back for the program's FM, AM and USB.
  std::array<const char*, 3> storedNames;
  bool hasVfoB;  // the tracker's VFO B is a VFO of this radio
};

void PrintTo(const LateRun& run, std::ostream* os) { *os << run.sim; }

constexpr std::array<const char*, 3> kMemoryModes = {"FM", "AM", "USB"};
constexpr std::array<std::uint8_t, 3> kProgramModes = {1, 4, 6};

// The radio's channels for Load All, and what Set All writes over them: 10 Hz units, all distinct.
std::int32_t RadioChannelFreq(int c) { return 14000000 + c * 31250; }
std::int32_t StoreChannelFreq(int c) { return 15000000 + c * 41250; }

MemoryChannel InUse(std::int32_t freq, std::uint8_t mode) {
  MemoryChannel ch;
  ch.Freq = freq;
  ch.Mode = mode;
  ch.Valid = kTrue;
  return ch;
}

std::string Mhz(std::int32_t freq) { return fmt::format("{}.{:05}", freq / 100000, freq % 100000); }

// A frequency the program told the radio to tune to, read from a frame of the log.
struct Tune {
  std::optional<bool> vfoB;  // unknown where the radio has one VFO
  std::int64_t hz = 0;
  std::string frame;
};

std::optional<std::int64_t> Digits(std::string_view text, std::size_t count) {
  if (text.size() < count) return std::nullopt;
  std::int64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::vector<int> HexBytes(const std::string& text) {
  std::vector<int> bytes;
  std::istringstream in(text);
  for (std::string pair; in >> pair;) bytes.push_back(std::stoi(pair, nullptr, 16));
  return bytes;
}

// Every tune the program sent, in order, with the VFO it went to where the protocol tells.
std::vector<Tune> TunesSent(const std::string& protocol, const std::vector<testing::TimedFrame>& log) {
  std::vector<Tune> tunes;
  bool civVfoB = false;
  for (const auto& f : log) {
    if (!f.received) continue;
    const std::string& t = f.frame;
    if (protocol == "icom") {
      const auto b = HexBytes(t);
      if (b.size() == 7 && b[4] == 0x07 && (b[5] == 0x00 || b[5] == 0x01)) civVfoB = b[5] == 0x01;
      if (b.size() != 11 || b[4] != 0x05) continue;
      std::int64_t hz = 0;
      for (int i = 9; i >= 5; --i) hz = hz * 100 + (b[static_cast<std::size_t>(i)] >> 4) * 10 + (b[static_cast<std::size_t>(i)] & 0x0F);
      tunes.push_back({civVfoB, hz, t});
    } else if (protocol == "kenwood" || protocol == "aor8000") {
      // Kenwood FA/FB and eleven digits of hertz; AR8000 VA/VB and ten.
      const std::size_t digits = protocol == "kenwood" ? 11 : 10;
      const char a = protocol == "kenwood" ? 'F' : 'V';
      if (t.size() < 2 + digits || t[0] != a || (t[1] != 'A' && t[1] != 'B')) continue;
      const auto hz = Digits(std::string_view(t).substr(2), digits);
      if (hz) tunes.push_back({t[1] == 'B', *hz, t});
    } else if (protocol == "aor3000") {
      // "T  146.1 N\r": attenuator letter, megahertz, mode letter.
      if (t.size() < 3 || (t[0] != 'T' && t[0] != 'R') || t[1] != ' ') continue;
      std::size_t at = t.find_first_not_of(' ', 1);
      const std::size_t end = t.find_first_not_of("0123456789.", at);
      if (at == std::string::npos || end == at) continue;
      tunes.push_back({std::nullopt, std::llround(std::stod(t.substr(at, end - at)) * 1e6), t});
    }
  }
  return tunes;
}

// Whether `wanted` appear among `tunes` in this order (others may come between).
bool InOrder(const std::vector<Tune>& tunes, const std::vector<Tune>& wanted) {
  std::size_t next = 0;
  for (const Tune& t : tunes) {
    if (next == wanted.size()) break;
    const Tune& w = wanted[next];
    if (t.hz == w.hz && (!w.vfoB || !t.vfoB || *w.vfoB == *t.vfoB)) ++next;
  }
  return next == wanted.size();
}

std::string Describe(const std::vector<Tune>& tunes) {
  std::string text;
  for (const Tune& t : tunes) text += fmt::format("\n  {} ({} Hz{})", t.frame, t.hz, t.vfoB ? (*t.vfoB ? ", VFO B" : ", VFO A") : "");
  return text;
}

class LateRadio : public testing::ProgramOnRadioSim, public ::testing::WithParamInterface<LateRun> {
 protected:
  void TearDown() override {
    StopUserInput();
    StopTraffic();
  }

  // Starts radiosim late by `latency` with `memory` as its memory file, and the program on it with
  // a 150 ms time-out and channels 0 to 29 for the transfers.
  void Start(const std::string& memory, std::vector<std::string> simArgs = {},
             const std::string& latency = kLateNowAndThen) {
    std::ofstream(MemoryPath()) << memory;
    simStarted_ = Clock::now();
    simArgs.insert(simArgs.end(), {"--latency", latency, "--seed", "19", "--log-times", "--memory", MemoryPath().string()});
    StartProgram(GetParam().sim, simArgs,
                 fmt::format("PROTOCOL={}\nADDR=8\nDETECT={}\nTIMEOUT={}\nMAXCHAN={}\n", GetParam().protocol,
                             GetParam().detect, kTimeoutMs, kChannels));
    ASSERT_TRUE(program_);
    ASSERT_EQ(program_->app.SelectedRadio().Timeout, kTimeoutMs);
    ASSERT_EQ(program_->app.SelectedRadio().MaxChan, kChannels);
    // 12.5 kHz: the AR8000 takes its step in hertz, ST012500.
    program_->app.StepValue = 1250;
  }

  std::filesystem::path MemoryPath() const { return dir_.path() / "memory.txt"; }

  std::string ReadMemory() const {
    std::ifstream in(MemoryPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Manual mode has read the radio once.
  void AwaitFirstPoll() {
    App& app = program_->app;
    ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq != 0; }, 15s))
        << ::testing::PrintToString(log_);
  }

  // A network client reading frequency, mode and signal strength about every 50 ms, as a logger
  // does, until StopTraffic.
  void StartTraffic(int port) {
    stopTraffic_ = false;
    trafficDone_ = false;
    traffic_ = std::thread([this, port] {
      Traffic(port);
      trafficDone_ = true;
    });
  }
  void Traffic(int port) {
    RigctlClient client(port);
    if (!client.Connected()) {
      ++unanswered_;
      return;
    }
    while (!stopTraffic_) {
      for (const char* command : {"f", "m", "l STRENGTH"}) {
        const auto answer = client.Ask(command);
        if (answer && answer->rfind("RPRT", 0) != 0)
          ++answered_;
        else
          ++unanswered_;
      }
      std::this_thread::sleep_for(50ms);
    }
  }
  // The program serves the client's last request meanwhile: stopped, it would leave it unanswered.
  void StopTraffic() {
    stopTraffic_ = true;
    if (program_ && traffic_.joinable()) RunUntil([&] { return trafficDone_.load(); }, 10s);
    if (traffic_.joinable()) traffic_.join();
  }

  // Commands the program sent again, among the frames from `from` on, without a time-out's worth of
  // silence on the line before them: the sign of a wait that gave up before its time.
  std::vector<std::string> HastyRepeats(std::size_t from) const {
    const auto frames = TimedLog();
    std::vector<std::string> hasty;
    double lastEvent = -1e9;
    const testing::TimedFrame* lastCommand = nullptr;
    // The radio said something since the last command: the same command again is a new one
    // (a poll), not a second try.
    bool answered = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const testing::TimedFrame& f = frames[i];
      if (f.received) {
        // Well under the time-out: the simulator's stamps and the program's timer are read in two
        // processes, and on a loaded machine either may be late by some milliseconds. A hasty
        // second try comes within a few milliseconds.
        if (i >= from && lastCommand && !answered && f.frame == lastCommand->frame && f.ms - lastEvent < kTimeoutMs * 2 / 3)
          hasty.push_back(fmt::format("{} at {:.1f} ms, after {:.1f} ms of silence", f.frame, f.ms, f.ms - lastEvent));
        lastCommand = &f;
        answered = false;
      } else {
        answered = true;
      }
      lastEvent = std::max(lastEvent, f.ms);
    }
    return hasty;
  }

  // Presses the transfer's mode button while the user has been at work for a while and a client
  // talks to the port, and runs the program until the transfer has ended; `before` is where the
  // simulator's log stood at the press.
  void RunTransfer(int port, int button, const char* name, std::size_t& before) {
    StartTraffic(port);
    StartUserInput(100ms);
    RunFor(500ms);
    before = TimedLog().size();
    const auto clicked = host_->Elapsed();
    PostClickEvents();
    ModeButton(button).Click();
    const auto started = Clock::now();
    const bool finished = RunUntil([&] { return program_->app.Queue.Request == RequestCode::Manual; }, 90s);
    const auto took = Clock::now() - started;
    StopUserInput();
    StopTraffic();
    ASSERT_TRUE(finished) << name << " did not end within 90 s";
    std::printf("%s %s of %d channels: %lld ms\n", GetParam().sim, name, kChannels,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    ASSERT_TRUE(host_->LastUserInput() && *host_->LastUserInput() >= clicked) << "the user's input never reached the host";
  }

  // Runs the program while `script` talks to its rigctld port from another thread; true when the
  // script ended within `limit`.
  bool RunWithClient(int port, const std::function<void(RigctlClient&)>& script, std::chrono::seconds limit) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
      RigctlClient client(port);
      if (client.Connected())
        script(client);
      else
        Problem("the rigctld port took no connection");
      done = true;
    });
    const bool ended = RunUntil([&] { return done.load(); }, limit);
    if (!ended) {
      // The script's answers have a deadline each, so it ends soon; keep the program serving until then.
      RunUntil([&] { return done.load(); }, 30s);
    }
    thread.join();
    return ended;
  }

  // Runs the program for `span` of real time.
  void RunFor(std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    RunUntil([&] { return Clock::now() >= until; }, std::chrono::duration_cast<std::chrono::seconds>(span) + 5s);
  }

  // A client thread's findings, checked once it has ended.
  void Problem(std::string text) {
    std::lock_guard<std::mutex> lock(problemsLock_);
    problems_.push_back(std::move(text));
  }

  // Asks for `hz` by "F" as a tracker does: the answer must say done, and by then the radio must
  // have the frequency, as an "f" right after it must say.
  void SetFrequency(RigctlClient& client, std::int64_t hz) {
    const std::string set = fmt::format("F {}", hz);
    const auto answer = client.Ask(set);
    if (answer != "RPRT 0") {
      Problem(set + " answered " + answer.value_or("nothing"));
      return;
    }
    const auto tunes = TunesSent(GetParam().sim, TimedLog());
    if (std::none_of(tunes.begin(), tunes.end(), [hz](const Tune& t) { return t.hz == hz; }))
      Problem(set + " answered before the radio was sent the frequency");
    const auto read = client.Ask("f");
    if (read != fmt::format("{}", hz)) Problem(fmt::format("f right after {} answered {}", set, read.value_or("nothing")));
  }

  void SelectVfo(RigctlClient& client, const char* vfo) {
    const std::string set = fmt::format("V {}", vfo);
    const auto answer = client.Ask(set);
    if (answer != "RPRT 0") Problem(set + " answered " + answer.value_or("nothing"));
  }

  // The AR8000's tune line carries the step in hertz: 12.5 kHz is ST012500.
  void ExpectStepInHertz(const std::vector<Tune>& tunes) {
    if (std::string(GetParam().sim) != "aor8000") return;
    std::vector<std::string> other;
    for (const Tune& t : tunes)
      if (t.frame.find(" ST012500 ") == std::string::npos) other.push_back(t.frame);
    EXPECT_TRUE(other.empty()) << "tuned with another step than 12.5 kHz:\n" << ::testing::PrintToString(other);
  }

  std::thread traffic_;
  std::atomic<bool> stopTraffic_{false};
  std::atomic<bool> trafficDone_{false};
  std::atomic<int> answered_{0};
  std::atomic<int> unanswered_{0};
  std::mutex problemsLock_;
  std::vector<std::string> problems_;
  Clock::time_point simStarted_;  // no later than the simulator's own start, where its faults count from
};

std::string MemoryFileOfRadioChannels() {
  std::string text;
  for (int c = 0; c < kChannels; ++c)
    text += fmt::format("{},{},{},0\n", c, Mhz(RadioChannelFreq(c)), kMemoryModes[static_cast<std::size_t>(c % 3)]);
  return text;
}

TEST_P(LateRadio, LoadAllGivesEveryChannelItsOwnContentWhileTheUserAndAClientAreBusy) {
  ASSERT_NO_FATAL_FAILURE(Start(MemoryFileOfRadioChannels()));
  App& app = program_->app;
  // Whatever the store held before: every channel is read over it.
  for (int c = 0; c < kChannels; ++c) app.Store.Channels[static_cast<std::size_t>(c)] = InUse(16000000 + c * 1000, 4);
  const int port = OpenRigctld();
  ASSERT_GT(port, 0);
  ASSERT_NO_FATAL_FAILURE(AwaitFirstPoll());

  std::size_t before = 0;
  ASSERT_NO_FATAL_FAILURE(RunTransfer(port, 3, "Load All", before));
  EXPECT_EQ(Logged("Loading all memorys from radio"), 1);

  std::vector<std::string> wrong;
  for (int c = 0; c < kChannels; ++c) {
    const MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(c)];
    const int mode = GetParam().loadedModes[static_cast<std::size_t>(c % 3)];
    if (ch.Freq != RadioChannelFreq(c) || ch.Mode != mode || ch.Valid != kTrue)
      wrong.push_back(fmt::format("channel {}: {} MHz mode {}{}, the radio's is {} MHz mode {}", c, Mhz(ch.Freq), ch.Mode,
                                  ch.Valid != kFalse ? "" : " not in use", Mhz(RadioChannelFreq(c)), mode));
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << kChannels << " channels wrong:\n"
                             << ::testing::PrintToString(wrong);
  const auto hasty = HastyRepeats(before);
  EXPECT_TRUE(hasty.empty()) << hasty.size() << " commands sent again too soon:\n" << ::testing::PrintToString(hasty);
  EXPECT_GT(answered_.load(), 0) << "the network client was not served during the transfer";
  EXPECT_EQ(unanswered_.load(), 0) << "network requests left unanswered";
}

TEST_P(LateRadio, SetAllWritesEveryChannelOnceWhileTheUserAndAClientAreBusy) {
  // The radio holds other channels first: each must be written over.
  ASSERT_NO_FATAL_FAILURE(Start(MemoryFileOfRadioChannels()));
  App& app = program_->app;
  for (int c = 0; c < kChannels; ++c)
    app.Store.Channels[static_cast<std::size_t>(c)] =
        InUse(StoreChannelFreq(c), kProgramModes[static_cast<std::size_t>((c + 1) % 3)]);
  const int port = OpenRigctld();
  ASSERT_GT(port, 0);
  ASSERT_NO_FATAL_FAILURE(AwaitFirstPoll());
  app.Cur.Channel = app.Saved.Channel = 0;

  std::size_t before = 0;
  ASSERT_NO_FATAL_FAILURE(RunTransfer(port, 4, "Set All", before));
  EXPECT_EQ(Logged("storing channels 0 to " + std::to_string(std::min<int>(app.SelectedRadio().MaxChan, kChannelCount) - 1) +
                   " into the radio"), 1);
  const auto hasty = HastyRepeats(before);
  EXPECT_TRUE(hasty.empty()) << hasty.size() << " commands sent again too soon:\n" << ::testing::PrintToString(hasty);
  EXPECT_GT(answered_.load(), 0) << "the network client was not served during the transfer";
  EXPECT_EQ(unanswered_.load(), 0) << "network requests left unanswered";

  // The simulator writes its memory back as it ends.
  rigctld_.reset();
  probe_.reset();
  program_.reset();
  sim_->Stop();
  std::string expected;
  for (int c = 0; c < kChannels; ++c)
    expected += fmt::format("{},{},{},0\n", c, Mhz(StoreChannelFreq(c)), GetParam().storedNames[static_cast<std::size_t>((c + 1) % 3)]);
  EXPECT_EQ(ReadMemory(), expected);
}

// rigctld sets in quick succession, as a tracking program sends them, in Manual mode: two
// frequencies 50 ms apart, then the tracker's VFO B uplink and VFO A downlink.
TEST_P(LateRadio, RigctldSetsInQuickSuccessionAllReachTheRadioInManual) {
  ASSERT_NO_FATAL_FAILURE(Start(""));
  const int port = OpenRigctld();
  ASSERT_GT(port, 0);
  ASSERT_NO_FATAL_FAILURE(AwaitFirstPoll());
  const std::size_t before = TimedLog().size();

  const bool ended = RunWithClient(port, [&](RigctlClient& client) {
    SetFrequency(client, 146100000);
    std::this_thread::sleep_for(50ms);
    SetFrequency(client, 146200000);
    SelectVfo(client, "VFOB");
    SetFrequency(client, 435100000);
    SelectVfo(client, "VFOA");
    SetFrequency(client, 145900000);
  }, 30s);
  EXPECT_TRUE(ended) << "the client's sets took more than 30 s";
  // Let the last tune and a poll after it happen.
  RunFor(1500ms);
  EXPECT_TRUE(problems_.empty()) << ::testing::PrintToString(problems_);

  auto log = TimedLog();
  log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(before));
  const auto tunes = TunesSent(GetParam().sim, log);
  const bool b = GetParam().hasVfoB;
  const std::vector<Tune> wanted = {{false, 146100000, ""},
                                    {false, 146200000, ""},
                                    {b ? std::optional<bool>(true) : std::nullopt, 435100000, ""},
                                    {b ? std::optional<bool>(false) : std::nullopt, 145900000, ""}};
  EXPECT_TRUE(InOrder(tunes, wanted)) << "wanted 146.1, 146.2, 435.1 on VFO B, 145.9 on VFO A; sent:" << Describe(tunes);
  ExpectStepInHertz(tunes);
  EXPECT_EQ(program_->app.Cur.Freq, 14590000);
  EXPECT_EQ(program_->app.VfoSelect, kFalse);
}

// The same two sets while the program scans: each is carried out, then the scan goes on.
TEST_P(LateRadio, RigctldSetsInQuickSuccessionAllReachTheRadioInScan) {
  ASSERT_NO_FATAL_FAILURE(Start(""));
  App& app = program_->app;
  for (int c = 1; c <= 3; ++c)
    app.Store.Channels[static_cast<std::size_t>(c)] = InUse(14700000 + c * 50000, 1);
  const int port = OpenRigctld();
  ASSERT_GT(port, 0);
  ASSERT_NO_FATAL_FAILURE(AwaitFirstPoll());
  const std::size_t before = TimedLog().size();

  // Scan runs inside one step of the loop: a timer ends it once the client is done and the scan has
  // been seen to go on after the sets.
  std::atomic<bool> clientDone{false};
  std::optional<Clock::time_point> doneAt;
  bool scannedAfter = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!clientDone) return;
    if (!doneAt) doneAt = Clock::now();
    if (Clock::now() - *doneAt > 500ms && app.Queue.LoopRequest == RequestCode::Scan) scannedAfter = true;
    if (Clock::now() - *doneAt > 2s && app.Queue.Request == RequestCode::Scan) ModeButton(0).Click();
  });
  watch.start(20);
  ModeButton(1).Click();
  std::thread thread([&] {
    RigctlClient client(port);
    // Into the scan before the sets.
    std::this_thread::sleep_for(700ms);
    SetFrequency(client, 146100000);
    std::this_thread::sleep_for(50ms);
    SetFrequency(client, 146200000);
    clientDone = true;
  });
  const bool back = RunUntil([&] { return clientDone && app.Queue.BaseMode == RequestCode::Manual && app.Queue.Request == RequestCode::Manual; }, 30s);
  thread.join();
  watch.stop();
  EXPECT_TRUE(back) << "the scan did not end";
  EXPECT_TRUE(scannedAfter) << "the scan did not go on after the sets";
  // In Scan the next channel follows at once, so the "f" after a set may already read it.
  std::erase_if(problems_, [](const std::string& p) { return p.starts_with("f right after"); });
  EXPECT_TRUE(problems_.empty()) << ::testing::PrintToString(problems_);
  auto log = TimedLog();
  log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(before));
  const auto tunes = TunesSent(GetParam().sim, log);
  EXPECT_TRUE(InOrder(tunes, {{std::nullopt, 146100000, ""}, {std::nullopt, 146200000, ""}}))
      << "wanted 146.1 then 146.2 among the scan's tunes; sent:" << Describe(tunes);
  ExpectStepInHertz(tunes);
}

// What the user does while the program is in the middle of a tune takes effect after it.
TEST_P(LateRadio, ClicksDuringATuneAreNotLost) {
  struct Case {
    const char* name;
    std::function<void()> click;
    std::function<bool()> tookEffect;
  };
  const Case cases[] = {
      {"a frequency typed", [this] { program_->app.Queue.PostTune(14620000, 1, kFalse); },
       [this] {
         const auto tunes = TunesSent(GetParam().sim, TimedLog());
         return InOrder(tunes, {{std::nullopt, 146100000, ""}, {std::nullopt, 146200000, ""}}) &&
                program_->app.Cur.Freq == 14620000;
       }},
      {"the Scan button", [this] { ModeButton(1).Click(); },
       [this] { return program_->app.Queue.LoopRequest == RequestCode::Scan; }},
  };
  ASSERT_NO_FATAL_FAILURE(Start(""));
  App& app = program_->app;
  for (int c = 1; c <= 3; ++c)
    app.Store.Channels[static_cast<std::size_t>(c)] = InUse(14700000 + c * 50000, 1);
  ASSERT_NO_FATAL_FAILURE(AwaitFirstPoll());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Queue.BaseMode == RequestCode::Manual; }, 10s));
    // Off 146.1, so the tune to it is a change.
    program_->app.Queue.PostTune(14500000, 1, kFalse);
    ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14500000; }, 10s));
    // A late acknowledgement of that tune could otherwise end the next one at once, before the
    // click below finds it under way.
    RunFor(400ms);
    bool clicked = false;
    bool tookEffect = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!clicked && app.Queue.LoopRequest == RequestCode::Tune && app.Cur.Freq == 14610000) {
        clicked = true;
        PostClickEvents();
        c.click();
      }
      if (clicked && c.tookEffect()) {
        tookEffect = true;
        // Back to where the next case starts.
        if (app.Queue.BaseMode != RequestCode::Manual) ModeButton(0).Click();
      }
    });
    watch.start(2);
    PostClickEvents();
    program_->app.Queue.PostTune(14610000, 1, kFalse);
    RunUntil([&] { return tookEffect; }, 5s);
    watch.stop();
    EXPECT_TRUE(clicked) << "the program was never seen tuning";
    EXPECT_TRUE(tookEffect) << "lost";
  }
}

// One pair of messages for a real outage (2 s to 3.2 s after the radio's start), none for answers
// that are late but within the time-out, with the user busy all along.
TEST_P(LateRadio, AnOutageIsOnePairOfMessagesAndLateAnswersAreNone) {
  constexpr auto kSilentFrom = 2000ms;
  constexpr auto kSilentUntil = 3200ms;
  ASSERT_NO_FATAL_FAILURE(Start("", {"--fault", "silent:2000:1200"}, kLateWithinTimeout));
  struct Message {
    std::chrono::milliseconds at;  // since the simulator's start, or a little more
    std::string text;
  };
  std::vector<Message> messages;
  probe_->onLogLine = [&](const std::string& line) {
    const std::string text = line.substr(line.find(" :") + 2);
    if (text.find("responding") != std::string::npos)
      messages.push_back({std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - simStarted_), text});
  };
  StartUserInput(100ms);
  // Through the outage and well past it: the radio's first answer after it ends the outage.
  RunFor(std::chrono::duration_cast<std::chrono::milliseconds>(simStarted_ + kSilentUntil + 1500ms - Clock::now()));
  StopUserInput();
  std::string all;
  for (const Message& m : messages) all += fmt::format("\n  {} ms: {}", m.at.count(), m.text);
  ASSERT_EQ(messages.size(), 2u) << "wanted one message as the radio falls silent and one as it answers again:" << all;
  EXPECT_NE(messages[0].text.find("not responding"), std::string::npos) << all;
  EXPECT_GE(messages[0].at, kSilentFrom) << all;
  EXPECT_NE(messages[1].text.find("responding again"), std::string::npos) << all;
  EXPECT_EQ(messages[1].text.find("not responding"), std::string::npos) << all;
  EXPECT_GE(messages[1].at, kSilentUntil) << all;
}

const LateRun kRuns[] = {
    {"icom", 1, 0, {3, 4, 6}, {"FM", "AM", "USB"}, true},
    {"kenwood", 2, 2, {1, 4, 6}, {"FM", "AM", "USB"}, true},
    {"aor3000", 3, 2, {2, 4, 6}, {"FM", "AM", "USB"}, false},
    {"aor8000", 4, 2, {2, 4, 6}, {"WFM", "AM", "USB"}, true},
};

INSTANTIATE_TEST_SUITE_P(Radiosim, LateRadio, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.sim); });

}  // namespace
}  // namespace sv
