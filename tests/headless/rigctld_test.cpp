// The headless program's rigctld port, with Hamlib's own rigctl as the client, tuning the radio
// simulator; and the port's rules against raw clients (refusals, overlong lines, the client
// limit, a flood, a client that half-closes, the idle limit of the configuration, the secret).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "loopback.h"
#include "radiosim_run.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool HaveRigctl() { return std::system("command -v rigctl >/dev/null 2>&1") == 0; }

// One raw TCP client.
class Client {
 public:
  explicit Client(int port) {
    fd_ = ConnectLoopback(port);
    connected_ = fd_ >= 0;
  }
  ~Client() { ::close(fd_); }
  void Shutdown() { ::shutdown(fd_, SHUT_RDWR); }
  // Done sending, still reading: what `printf ... | nc -N` does.
  void ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }
  bool Connected() const { return connected_; }
  bool Send(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
      const ssize_t n = ::send(fd_, text.data() + at, text.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Reads until `count` newlines have come, the peer closes, or the deadline passes.
  std::string ReadLines(int count, std::chrono::milliseconds deadline = 10s) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::count(out.begin(), out.end(), '\n') < count && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  // True when the server has closed this connection within the deadline.
  bool ClosedByPeer(std::chrono::milliseconds deadline = 10s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!closed_ && std::chrono::steady_clock::now() < end) ReadLines(1 << 30, 100ms);
    return closed_;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

class RigctldPort : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveRigctl()) GTEST_SKIP() << "Hamlib's rigctl is not installed (scripts/setup.sh installs it)";
    sim_ = std::make_unique<RadioSim>(SV_RADIOSIM, dir_, "icom", std::vector<std::string>{"--freq", "145.0"});
    ASSERT_TRUE(sim_->Ready()) << ReadFile(dir_ / "sim.out");
    fs::create_symlink(sim_->Link(), dir_ / "com1");
    std::ofstream(dir_ / "SORVANTA.INI") << "[Radio0]\nNAME=Simulator\nBAUD=4\nBITS=8\nSTOP=1\nPORT=1\nFLOW=0\n"
                                            "PROTOCOL=1\nADDR=8\nDETECT=0\nMAXCHAN=99\nMINCHAN=0\nTIMEOUT=100\n"
                                            "MAXFREQ=99900000\nMINFREQ=50000\n[GLOBALS]\nRADIOSEL=0\n"
                                         << globals_;
    port_ = FreePort();
    program_ = std::make_unique<ChildProcess>(
        SV_SORVANTA_BIN,
        std::vector<std::string>{"--headless", "--config", (dir_ / "SORVANTA.INI").string(), "--rigctld",
                                 address_ + ":" + std::to_string(port_)},
        dir_);
    ASSERT_TRUE(program_->WaitForText("rigctld port open on " + address_ + ":" + std::to_string(port_)))
        << program_->Output() << program_->Errors();
  }
  void TearDown() override {
    if (program_) {
      EXPECT_EQ(program_->Stop(SIGTERM), 0);
    }
    if (sim_) sim_->Stop();
  }

  // Hamlib's network client, one command per run as a user would type it.
  std::string Rigctl(const std::string& command, int* status = nullptr) {
    const std::string line = "rigctl -m 2 -r 127.0.0.1:" + std::to_string(port_) + " " + command + " 2>/dev/null";
    FILE* pipe = ::popen(line.c_str(), "r");
    std::string out;
    char buf[512];
    while (pipe != nullptr && std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
    const int rc = pipe != nullptr ? ::pclose(pipe) : -1;
    if (status) *status = rc;
    return out;
  }
  // Asks until the answer is `expected` (the program polls the radio between requests).
  bool RigctlAnswers(const std::string& command, const std::string& expected) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
      if (Rigctl(command) == expected) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // Connects new clients until one is answered rather than closed, or the deadline passes.
  bool ServedWithin(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      Client c(port_);
      c.Send("f\n");
      if (c.ReadLines(1, 2s) == "145000000\n") return true;
    }
    return false;
  }

  // The frames radiosim logged, and how many times it logged `frame`.
  std::string SimLog() const { return ReadFile(dir_ / "sim.log"); }
  int SimCount(const std::string& frame) const {
    std::istringstream in(SimLog());
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line == frame;
    return n;
  }

  std::string globals_;  // more lines of [GLOBALS]
  std::string address_ = "127.0.0.1";
  sv::testing::ScratchDir scratch_{"sv-rigctld"};
  fs::path dir_ = scratch_.path();
  std::unique_ptr<RadioSim> sim_;
  std::unique_ptr<ChildProcess> program_;
  int port_ = 0;
};

TEST_F(RigctldPort, HamlibsClientReadsAndTunesTheRadio) {
  EXPECT_TRUE(RigctlAnswers("f", "145000000\n")) << Rigctl("f");

  int status = -1;
  Rigctl("F 146520000", &status);
  EXPECT_EQ(status, 0);
  // The request loop sends the tune to the radio, and the next poll reads it back.
  EXPECT_TRUE(RigctlAnswers("f", "146520000\n")) << Rigctl("f") << program_->Output();
  EXPECT_GE(SimCount("> FE FE 08 00 05 00 00 52 46 01 FD"), 1) << SimLog();

  Rigctl("M AM 0", &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(RigctlAnswers("m", "AM\n6000\n")) << Rigctl("m") << SimCount("> FE FE 08 00 06 02 FD") << " "
                                                 << Rigctl("M AM 0", &status) << status;
  EXPECT_TRUE(RigctlAnswers("f", "146520000\n")) << "the mode keeps the frequency";
}

TEST_F(RigctldPort, RawClientsMeetTheRules) {
  ASSERT_TRUE(RigctlAnswers("f", "145000000\n")) << "the first poll of the radio";
  Client a(port_);
  ASSERT_TRUE(a.Connected());
  a.Send("k\n+f\n");
  EXPECT_EQ(a.ReadLines(4), "RPRT -11\nget_freq:\nFrequency: 145000000\nRPRT 0\n");

  // An overlong line closes that client only.
  Client b(port_);
  b.Send(std::string(1500, 'x'));
  EXPECT_TRUE(b.ClosedByPeer());
  a.Send("\\get_dcd\n");
  EXPECT_EQ(a.ReadLines(1), "0\n");

  // 32 clients at most: one more takes the place of the one whose last command is oldest, here
  // `a`; the others stay served.
  std::vector<std::unique_ptr<Client>> more;
  for (int n = 0; n < 31; ++n) more.push_back(std::make_unique<Client>(port_));
  for (auto& c : more) {
    c->Send("v\n");
    EXPECT_EQ(c->ReadLines(1), "VFOA\n");
  }
  Client newcomer(port_);
  newcomer.Send("v\n");
  EXPECT_EQ(newcomer.ReadLines(1), "VFOA\n") << "the newcomer is served";
  EXPECT_TRUE(a.ClosedByPeer()) << "in place of the client silent for longest";
  for (auto& c : more) {
    c->Send("v\n");
    EXPECT_EQ(c->ReadLines(1), "VFOA\n");
  }
  more.pop_back();
  EXPECT_TRUE(ServedWithin(20s)) << "a freed place is given to the next client";
}

TEST_F(RigctldPort, HalfClosedClientGetsEveryAnswer) {
  ASSERT_TRUE(RigctlAnswers("f", "145000000\n")) << "the first poll of the radio";
  // Far more than the port reads at a time, then the end of the client's input.
  Client c(port_);
  std::string reads;
  for (int n = 0; n < 20000; ++n) reads += "f\n";
  ASSERT_TRUE(c.Send(reads));
  c.ShutdownWrite();
  const std::string answers = c.ReadLines(20000, 30s);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), '\n'), 20000);
  EXPECT_EQ(answers.find_first_not_of("145000000\n"), std::string::npos);
  EXPECT_TRUE(c.ClosedByPeer()) << "closed once everything is answered";
}

TEST_F(RigctldPort, AFloodingClientLeavesOthersServed) {
  Client flood(port_);
  std::atomic<bool> sent{false};
  std::thread sender([&flood, &sent] {
    std::string burst;
    for (int n = 0; n < 20000; ++n) burst += "f\n";
    for (int round = 0; round < 20; ++round)
      if (!flood.Send(burst)) break;
    sent = true;
  });
  Client other(port_);
  for (int n = 0; n < 20; ++n) {
    other.Send("\\chk_vfo\n");
    EXPECT_EQ(other.ReadLines(1), "0\n") << n;
  }
  // Reading the flood's answers lets its sender finish.
  std::size_t answered = 0;
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (!sent && std::chrono::steady_clock::now() < end) answered += flood.ReadLines(1 << 30, 200ms).size();
  EXPECT_TRUE(sent) << answered << " bytes of answers";
  flood.Shutdown();
  sender.join();
}

// A port whose configuration closes clients silent for a second.
class RigctldIdlePort : public RigctldPort {
 protected:
  RigctldIdlePort() { globals_ = "RIGCTLD_IDLE=1\n"; }
};

TEST_F(RigctldIdlePort, SilentClientIsClosedAfterTheConfiguredTime) {
  Client silent(port_);
  silent.Send("v\n");
  EXPECT_EQ(silent.ReadLines(1), "VFOA\n");
  const auto heard = std::chrono::steady_clock::now();
  EXPECT_TRUE(silent.ClosedByPeer(10s));
  EXPECT_GE(std::chrono::steady_clock::now() - heard, 900ms) << "not before its second is up";
  Client next(port_);
  next.Send("v\n");
  EXPECT_EQ(next.ReadLines(1), "VFOA\n");
}

TEST(RigctldOption, APortInUseIsReportedAndTheProgramRunsOn) {
  const sv::testing::ScratchDir scratch("sv-rigctld-busy");
  const fs::path dir = scratch.path();
  // Another program holds the port.
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  socklen_t len = sizeof addr;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string where = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  {
    ChildProcess program(SV_SORVANTA_BIN, {"--headless", "--config", (dir / "SORVANTA.INI").string(), "--rigctld", where},
                         dir);
    EXPECT_TRUE(program.WaitForText("rigctld port " + where + " not opened: "))
        << program.Output();
    EXPECT_EQ(program.Stop(SIGTERM), 0) << "the program goes on without its port";
  }
  ::close(holder);
  {
    ChildProcess program(SV_SORVANTA_BIN, {"--headless", "--rigctld", "localhost:0"}, dir);
    EXPECT_EQ(program.Stop(0), 2);
    EXPECT_NE(program.Errors().find("--rigctld localhost:0: the port must be"), std::string::npos);
  }
}

}  // namespace
}  // namespace sv::testing

namespace sv::testing {
namespace {

// The program reads the radio a moment after it starts (the line is paced as a real one is):
// asks, as a polling client does, until the answer is the radio's frequency.
bool ReadsTheRadio(Client& c) {
  for (int n = 0; n < 100; ++n) {
    c.Send("f\n");
    if (c.ReadLines(1) == "145000000\n") return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// A port whose configuration names a secret file.
class RigctldSecretPort : public RigctldPort {
 protected:
  RigctldSecretPort() {
    std::ofstream(dir_ / "port.secret") << "Zq8-secret\n";
    fs::permissions(dir_ / "port.secret", fs::perms::owner_read | fs::perms::owner_write);
    globals_ = "RIGCTLD_SECRET=port.secret\n";
  }
};

TEST_F(RigctldSecretPort, ClientsGiveTheSecretBeforeAnythingElse) {
  EXPECT_TRUE(program_->WaitForText("rigctld port asks its clients for the secret in " + (dir_ / "port.secret").string()))
      << program_->Output();
  Client c(port_);
  c.Send("f\n");
  EXPECT_EQ(c.ReadLines(1), "RPRT -19\n");
  c.Send("\\password Zq8-secret\n");
  EXPECT_EQ(c.ReadLines(1), "RPRT 0\n");
  ASSERT_TRUE(ReadsTheRadio(c)) << "the program never read the radio's frequency";
  c.Send("+f +v\n");
  EXPECT_EQ(c.ReadLines(6), "get_freq:\nFrequency: 145000000\nRPRT 0\nget_vfo:\nVFO: VFOA\nRPRT 0\n");
  EXPECT_EQ(program_->Output().find("Zq8-secret"), std::string::npos) << "the secret is never logged";
}

// Listening on every address of the machine without a secret of its own: one is made. Clients
// come from loopback only, and the list keeps every other address out.
class RigctldOpenPort : public RigctldPort {
 protected:
  RigctldOpenPort() {
    address_ = "0.0.0.0";
    globals_ = "RIGCTLD_ALLOW=127.0.0.1\n";
  }
};

TEST_F(RigctldOpenPort, ASecretIsMadeAndOnlyItsPlaceLogged) {
  const fs::path file = dir_ / "rigctld.secret";
  ASSERT_TRUE(program_->WaitForText("a secret for its clients was made in " + file.string())) << program_->Output();
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::string secret = ReadFile(file);
  ASSERT_EQ(secret.size(), 33u) << "32 letters and the line end";
  secret.pop_back();
  EXPECT_EQ(program_->Output().find(secret), std::string::npos) << "the secret is never logged";
  EXPECT_EQ(program_->Errors().find(secret), std::string::npos);
  Client c(port_);
  c.Send("f\n\\password " + secret + "\n");
  EXPECT_EQ(c.ReadLines(2), "RPRT -19\nRPRT 0\n");
  EXPECT_TRUE(ReadsTheRadio(c)) << "the program never read the radio's frequency";
}

}  // namespace
}  // namespace sv::testing
