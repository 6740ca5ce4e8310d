// The real radiosim binary on a pseudo-terminal, driven through its link as the program drives a port.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "child_process.h"
#include "radiosim/frame_log.h"
#include "scratch_dir.h"
#include "test_util.h"

namespace sv::radiosim {
namespace {

using test::Hex;
constexpr auto kPatience = std::chrono::seconds(10);

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// One radiosim process with its link and log in a fresh directory.
class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> extra) {
    link_ = dir_ + "/radio";
    log_ = dir_ + "/frames.log";
    args_ = {RADIOSIM_BINARY, "--link", link_, "--log", log_};
    args_.insert(args_.end(), extra.begin(), extra.end());
  }

  void AddArgs(std::initializer_list<std::string> more) { args_.insert(args_.end(), more); }

  ~SimProcess() {
    process_.reset();
  }

  // Standard output and error come through a pipe.
  void Start() {
    process_.emplace(args_);
    ASSERT_TRUE(process_->Started()) << process_->StartError();
  }

  // Waits for the "radiosim ready" line (the link is in place once it is printed).
  bool WaitReady() {
    return process_->WaitForText("\n", kPatience) && Output().rfind("radiosim ready", 0) == 0;
  }

  // SIGTERM, then the exit status.
  int Stop() { return Ended(SIGTERM); }
  int WaitExit() { return Ended(0); }

  const std::string& Link() const { return link_; }
  std::string Memory() const { return dir_ + "/memory.txt"; }
  const std::string& Dir() const { return dir_; }
  std::string Output() { return process_ ? process_->Output() : std::string{}; }

  std::string LogText() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  int Ended(int signal) {
    const int status = process_->Stop(signal, kPatience);
    if (status < 0) ADD_FAILURE() << "radiosim did not exit in time, or not by itself";
    return status;
  }

  sv::testing::ScratchDir scratch_{"radiosim-e2e"};
  std::string dir_ = scratch_.path().string();
  std::string link_;
  std::string log_;
  std::vector<std::string> args_;
  std::optional<sv::testing::ChildProcess> process_;
};

// The client side, opened through the link as the program's serial layer opens a port.
class Port {
 public:
  explicit Port(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    termios tio{};
    ::tcgetattr(fd_, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    ::tcsetattr(fd_, TCSANOW, &tio);
    ::tcflush(fd_, TCIOFLUSH);
  }
  ~Port() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool IsOpen() const { return fd_ >= 0; }

  void Send(std::string_view text) { Send(Bytes(text.begin(), text.end())); }
  void Send(const Bytes& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  // Reads until `count` bytes have come or the deadline passes; counts the reads it took.
  Bytes Receive(std::size_t count, int* reads = nullptr) {
    const auto deadline = Clock::now() + kPatience;
    Bytes got;
    int readCount = 0;
    while (got.size() < count) {
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, RemainingMs(deadline)) <= 0) break;
      std::uint8_t buffer[256];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      ++readCount;
      got.insert(got.end(), buffer, buffer + n);
    }
    if (reads) *reads = readCount;
    return got;
  }

 private:
  int fd_ = -1;
};

TEST(RadiosimEndToEnd, AnswersAFrequencyReadAndCleansUpOnSigterm) {
  SimProcess sim({"--protocol", "icom"});
  ASSERT_NO_FATAL_FAILURE(sim.Start());
  ASSERT_TRUE(sim.WaitReady()) << sim.Output();
  {
    Port port(sim.Link());
    ASSERT_TRUE(port.IsOpen()) << std::strerror(errno);
    port.Send(Hex("FE FE 08 00 03 FD"));
    EXPECT_EQ(HexText(port.Receive(17)), "FE FE 08 00 03 FD FE FE 00 08 03 00 00 00 45 01 FD");
  }
  EXPECT_EQ(sim.LogText(), "> FE FE 08 00 03 FD\n< FE FE 00 08 03 00 00 00 45 01 FD\n");
  const int status = sim.Stop();
  EXPECT_EQ(status, 0);
  struct stat st {};
  EXPECT_NE(::lstat(sim.Link().c_str(), &st), 0) << "the link is still there";
}

TEST(RadiosimEndToEnd, ClientMayCloseAndReopenTheLink) {
  SimProcess sim({"--protocol", "icom", "--no-echo", "--freq", "433.125", "--mode", "AM"});
  ASSERT_NO_FATAL_FAILURE(sim.Start());
  ASSERT_TRUE(sim.WaitReady()) << sim.Output();
  for (int round = 0; round < 3; ++round) {
    Port port(sim.Link());
    ASSERT_TRUE(port.IsOpen());
    port.Send(Hex("FE FE 08 00 04 FD"));
    EXPECT_EQ(HexText(port.Receive(8)), "FE FE 00 08 04 02 01 FD") << "round " << round;
    port.Send(Hex("FE FE 08 00 03 FD"));
    EXPECT_EQ(HexText(port.Receive(11)), "FE FE 00 08 03 00 50 12 33 04 FD") << "round " << round;
  }
  EXPECT_EQ(sim.Stop(), 0);
}

TEST(RadiosimEndToEnd, OptoAtLineSpeedArrivesInPieces) {
  SimProcess sim({"--protocol", "opto", "--address", "96", "--baud", "600", "--signal", "145:9"});
  ASSERT_NO_FATAL_FAILURE(sim.Start());
  ASSERT_TRUE(sim.WaitReady()) << sim.Output();
  Port port(sim.Link());
  ASSERT_TRUE(port.IsOpen());
  const auto begin = Clock::now();
  port.Send(Hex("FE FE 60 00 7F FD"));
  int reads = 0;
  EXPECT_EQ(HexText(port.Receive(12, &reads)), "FE FE 60 00 7F FD FE FE 00 60 FB FD");
  const auto took = Clock::now() - begin;
  // 12 bytes at 600 baud, 10 bits each: 200 ms, a byte every 16.7 ms.
  EXPECT_GE(took, std::chrono::milliseconds(195));
  EXPECT_GT(reads, 1);
  port.Send(Hex("FE FE 60 00 15 01 FD"));
  EXPECT_EQ(HexText(port.Receive(15)), "FE FE 60 00 15 01 FD FE FE 00 60 15 01 01 FD");
  port.Send(Hex("FE FE 60 00 15 02 FD"));
  EXPECT_EQ(HexText(port.Receive(16)), "FE FE 60 00 15 02 FD FE FE 00 60 15 02 01 20 FD");
  EXPECT_EQ(sim.Stop(), 0);
}

// The radio hears a command at the line's speed before it acts, as on a real line: a long command
// with a short answer costs both directions' time, and without --baud the line runs at 9600.
TEST(RadiosimEndToEnd, CommandsReachTheRadioAtTheLineSpeed) {
  struct Case {
    std::vector<std::string> args;
    std::string_view send;
    std::string_view answer;
    std::chrono::milliseconds atLeast;
  };
  const Case cases[] = {
      // 27 bytes in (225 ms at 1200 baud), then 14 out (117 ms).
      {{"--baud", "1200"}, "MW001200145678900400010;FA;", "FA00146520000;", std::chrono::milliseconds(335)},
      // 3 bytes in, 38 out at 9600: 43 ms.
      {{}, "IF;", "IF00146520000     +000000000040000000;", std::chrono::milliseconds(42)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.send);
    SimProcess sim({"--protocol", "kenwood", "--freq", "146.52"});
    for (const auto& arg : c.args) sim.AddArgs({arg});
    ASSERT_NO_FATAL_FAILURE(sim.Start());
    ASSERT_TRUE(sim.WaitReady()) << sim.Output();
    Port port(sim.Link());
    ASSERT_TRUE(port.IsOpen());
    const auto sent = Clock::now();
    port.Send(c.send);
    const Bytes got = port.Receive(c.answer.size());
    EXPECT_EQ(std::string(got.begin(), got.end()), c.answer);
    EXPECT_GE(Clock::now() - sent, c.atLeast);
    EXPECT_EQ(sim.Stop(), 0);
  }
}

TEST(RadiosimEndToEnd, ReplacesAnOldLink) {
  SimProcess sim({"--protocol", "icom"});
  ASSERT_EQ(::symlink("/dev/null", sim.Link().c_str()), 0);
  ASSERT_NO_FATAL_FAILURE(sim.Start());
  ASSERT_TRUE(sim.WaitReady()) << sim.Output();
  char target[256] = {};
  ASSERT_GT(::readlink(sim.Link().c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target).rfind("/dev/pts/", 0), 0u) << target;
  EXPECT_EQ(sim.Stop(), 0);
}

TEST(RadiosimEndToEnd, RefusesToReplaceAFile) {
  SimProcess sim({"--protocol", "icom"});
  std::ofstream(sim.Link()) << "not a link\n";
  ASSERT_NO_FATAL_FAILURE(sim.Start());
  EXPECT_FALSE(sim.WaitReady());
  EXPECT_EQ(sim.WaitExit(), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(sim.Link()));
}

TEST(RadiosimEndToEnd, HelpAndUsageErrors) {
  SimProcess help({"--help"});
  ASSERT_NO_FATAL_FAILURE(help.Start());
  EXPECT_EQ(help.WaitExit(), 0);
  EXPECT_NE(help.Output().find("--protocol icom|opto|kenwood|aor3000|aor8000"), std::string::npos);
  // Which radios each protocol stands for, and the speed the line runs at without --baud.
  for (const char* text : {"icom: Icom CI-V receivers: IC-R7000, IC-R7100, IC-R75", "opto: Optoelectronics OptoScan456",
                           "kenwood: Kenwood CAT as the TS-2000", "aor3000: AOR AR3000A", "aor8000: AOR AR8000",
                           "(default 9600"})
    EXPECT_NE(help.Output().find(text), std::string::npos) << text << "\n" << help.Output();

  SimProcess bad({"--protocol", "icom", "--fault", "boom"});
  ASSERT_NO_FATAL_FAILURE(bad.Start());
  EXPECT_EQ(bad.WaitExit(), 2);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each text protocol on the real binary: its answers on the line, its frames in the log as text, and
// its memory written back to the --memory file on SIGTERM.
TEST(RadiosimEndToEnd, TextProtocolsAnswerAndWriteTheirMemoryBack) {
  struct Step {
    std::string_view send;
    std::string_view answer;
  };
  struct Case {
    const char* protocol;
    std::vector<Step> steps;
    const char* logLine;
    const char* memoryAfter;
  };
  const std::vector<Case> cases = {
      {"kenwood",
       {{"IF;", "IF00146520000     +000000000040000000;"},
        {"SM;", "SM0015;"},
        {"MR0150;", "MR015000162550000500000000000000000000000;"},
        {"MW001200145678900400010;FA;", "FA00146520000;"},
        {"MW0150000000000000;MR0150;", "MR015000000000000000000000000000000000000;"},
        {"ZZ;", "?;"}},
       "< SM0015;\n",
       "12,145.67890,FM,0\n"},
      {"aor3000",
       {{"D\r", "J0XZ01250Y014652000 Q\r\n>"},
        {"Y\r", "I\r\n>"},
        {"2X\r", ">"},
        {"50Z\r", "#50J0WZ01250Y016255000 S\r\n>"},
        {"E\r", ">"},
        {"T  145.6789 N\r", ">"},
        {"1X\r12M\r", ">>"}},
       "< I\\r\\n>\n",
       "12,145.67890,FM,0\n"},
      {"aor8000",
       {{"VA \r\n", "VA0146520000 ST012500 AU0 MD1 AT0 \r\n"},
        {"LM \r\n", "LM7F \r\n"},
        {"MRb00 \r\n", "MXb00 MP0 RF0162550000 ST012500 AU0 MD2 AT1 TM \r\n"},
        {"MXb00 MP0 RF0000100000 ST000050 MD0 AT0 \r\n    MQ \r\n", "\r\n\r\n"},
        {"MXA12 MP1 RF0145678900 ST000050 MD1 AT0 TMAIRPORT \r\n", "\r\n"}},
       "> LM \\r\n",
       "12,145.67890,FM,0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol);
    SimProcess sim({"--protocol", c.protocol, "--freq", "146.52", "--signal", "146.52:9", "--baud", "9600"});
    std::ofstream(sim.Memory()) << "150,162.55,AM,1\n";
    sim.AddArgs({"--memory", sim.Memory()});
    ASSERT_NO_FATAL_FAILURE(sim.Start());
    ASSERT_TRUE(sim.WaitReady()) << sim.Output();
    {
      Port port(sim.Link());
      ASSERT_TRUE(port.IsOpen());
      for (const auto& step : c.steps) {
        port.Send(step.send);
        const Bytes got = port.Receive(step.answer.size());
        EXPECT_EQ(std::string(got.begin(), got.end()), step.answer) << "after " << step.send;
      }
    }
    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_EQ(ReadFile(sim.Memory()), c.memoryAfter);
    EXPECT_NE(sim.LogText().find(c.logLine), std::string::npos) << sim.LogText();
  }
}

TEST(RadiosimEndToEnd, IcomTransceiveAndMemoryFile) {
  SimProcess sim({"--protocol", "icom", "--no-echo", "--transceive"});
  std::ofstream(sim.Memory()) << "12,146.52,AM,0\n";
  sim.AddArgs({"--memory", sim.Memory()});
  ASSERT_NO_FATAL_FAILURE(sim.Start());
  ASSERT_TRUE(sim.WaitReady()) << sim.Output();
  {
    Port port(sim.Link());
    ASSERT_TRUE(port.IsOpen());
    port.Send(Hex("FE FE 08 00 08 12 FD FE FE 08 00 0A FD"));
    EXPECT_EQ(HexText(port.Receive(23)), "FE FE 00 08 FB FD FE FE 00 08 FB FD FE FE 00 08 00 00 00 52 46 01 FD");
    port.Send(Hex("FE FE 08 00 08 01 00 FD FE FE 08 00 09 FD"));  // the VFO into channel 100
    EXPECT_EQ(HexText(port.Receive(12)), "FE FE 00 08 FB FD FE FE 00 08 FB FD");
  }
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(ReadFile(sim.Memory()), "12,146.52000,AM,0\n100,146.52000,AM,0\n");
}

// --latency on the real binary: the echo comes at once, the answer only after the hold-back, and the
// stamped log shows when each frame was complete.
TEST(RadiosimEndToEnd, LateAnswerAfterAnImmediateEchoWithStampedLog) {
  SimProcess sim({"--protocol", "icom", "--baud", "9600", "--latency", "150", "--log-times"});
  ASSERT_NO_FATAL_FAILURE(sim.Start());
  ASSERT_TRUE(sim.WaitReady()) << sim.Output();
  {
    Port port(sim.Link());
    ASSERT_TRUE(port.IsOpen());
    for (int round = 0; round < 2; ++round) {
      const auto sent = Clock::now();
      port.Send(Hex("FE FE 08 00 03 FD"));
      EXPECT_EQ(HexText(port.Receive(6)), "FE FE 08 00 03 FD");
      const auto echoed = Clock::now();
      EXPECT_EQ(HexText(port.Receive(11)), "FE FE 00 08 03 00 00 00 45 01 FD");
      const auto answered = Clock::now();
      // Six bytes at 9600 baud take about 6 ms; the answer waits 150 ms, then takes 11 ms.
      EXPECT_LT(echoed - sent, std::chrono::milliseconds(100)) << "round " << round;
      EXPECT_GE(answered - sent, std::chrono::milliseconds(155)) << "round " << round;
    }
  }
  EXPECT_EQ(sim.Stop(), 0);
  std::istringstream log(sim.LogText());
  std::vector<std::pair<double, std::string>> lines;
  for (std::string line; std::getline(log, line);) {
    const auto blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    lines.emplace_back(std::stod(line.substr(0, blank)), line.substr(blank + 1));
  }
  ASSERT_EQ(lines.size(), 4u) << sim.LogText();
  for (int round = 0; round < 2; ++round) {
    const auto& received = lines[static_cast<std::size_t>(2 * round)];
    const auto& answer = lines[static_cast<std::size_t>(2 * round + 1)];
    EXPECT_EQ(received.second, "> FE FE 08 00 03 FD");
    EXPECT_EQ(answer.second, "< FE FE 00 08 03 00 00 00 45 01 FD");
    // Stamped when complete: the hold-back, then the echo's and the answer's line time.
    EXPECT_GE(answer.first - received.first, 160.0) << sim.LogText();
    EXPECT_LT(answer.first - received.first, 400.0) << sim.LogText();
  }
  EXPECT_LT(lines[0].first, lines[2].first);
}

TEST(RadiosimEndToEnd, BadMemoryFileStopsTheStartWithItsLine) {
  SimProcess sim({"--protocol", "kenwood"});
  std::ofstream(sim.Memory()) << "12,146.52,FM,0\n13,146.52,LOUD,0\n";
  sim.AddArgs({"--memory", sim.Memory()});
  ASSERT_NO_FATAL_FAILURE(sim.Start());
  EXPECT_FALSE(sim.WaitReady());
  EXPECT_EQ(sim.WaitExit(), 2);
  EXPECT_NE(sim.Output().find("line 2: mode 'LOUD'"), std::string::npos) << sim.Output();
  EXPECT_EQ(ReadFile(sim.Memory()), "12,146.52,FM,0\n13,146.52,LOUD,0\n");  // left as it was
  struct stat st {};
  EXPECT_NE(::lstat(sim.Link().c_str(), &st), 0);
}

}  // namespace
}  // namespace sv::radiosim
