// The POSIX serial port on a real pseudo-terminal made by the test: settings, raw bytes both
// ways, exclusive use, and an other end that hangs up.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/posix_serial_port.h"
#include "test_host.h"

namespace sv {
namespace {

using namespace std::chrono_literals;

struct SettingsCase {
  const char* text;
  std::optional<LineSettings> parsed;
};

TEST(ParseLineSettings, TextsThePortAccepts) {
  const SettingsCase cases[] = {
      {" 9600 N,8,1", LineSettings{9600, 'N', 8, 1}},
      {" 300 N,8,1", LineSettings{300, 'N', 8, 1}},
      {" 1200 N,7,2", LineSettings{1200, 'N', 7, 2}},
      {" 2400 N,8,2", LineSettings{2400, 'N', 8, 2}},
      {" 4800 N,7,1", LineSettings{4800, 'N', 7, 1}},
      {"19200 N,8,1", LineSettings{19200, 'N', 8, 1}},
      {"9600,N,8,1", LineSettings{9600, 'N', 8, 1}},
      {"9600,e,7,1", LineSettings{9600, 'E', 7, 1}},
      {"9600 O,8,1", LineSettings{9600, 'O', 8, 1}},
      {"", std::nullopt},
      {" 9600", std::nullopt},
      {" 9601 N,8,1", std::nullopt},
      {" 38400 N,8,1", std::nullopt},
      {" 9600 X,8,1", std::nullopt},
      {" 9600 N,9,1", std::nullopt},
      {" 9600 N,6,1", std::nullopt},
      {" 9600 N,8,3", std::nullopt},
      {" 9600 N,8,1.5", std::nullopt},
      {" 9600 N,8,1 ", std::nullopt},
      {" 9600 N,8", std::nullopt},
      {" 9600 N,-8,1", std::nullopt},
      {"-9600 N,8,1", std::nullopt},
      {" 9600  N,8,1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLineSettings(c.text), c.parsed) << '"' << c.text << '"';
}

TEST(CommPortSettings, RefusedTextKeepsTheSettingsThatWere) {
  TestHost host;
  PosixCommPort port(host, [](int) { return std::filesystem::path{}; });
  EXPECT_TRUE(port.SetSettings(" 1200 N,7,2"));
  EXPECT_FALSE(port.SetSettings(" 1201 N,7,2"));
  EXPECT_EQ(port.Settings(), " 1200 N,7,2");
  EXPECT_EQ(port.Line(), (LineSettings{1200, 'N', 7, 2}));
}

// A pseudo-terminal pair; the port opens the terminal end, the test plays the radio on the other.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int slave = -1;
    std::array<char, 256> name{};
    ASSERT_EQ(::openpty(&master_, &slave, name.data(), nullptr, nullptr), 0);
    device_ = name.data();
    // Only the port should have the terminal open, as with a real device.
    ::close(slave);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
  }

  PosixCommPort MakePort() {
    return PosixCommPort(host_, [this](int n) { return n == 1 ? device_ : std::filesystem::path{}; });
  }

  bool OpenPort(PosixCommPort& port, const char* settings = " 9600 N,8,1") {
    port.SetCommPort(1);
    if (!port.SetSettings(settings)) return false;
    return port.SetPortOpen(true);
  }

  // Waits, with a generous bound, until the port has `count` bytes waiting.
  bool WaitForInput(PosixCommPort& port, int count) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (port.InBufferCount() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{host_.WatchedFd(), POLLIN, 0};
      ::poll(&p, 1, 50);
    }
    return true;
  }

  // Reads what the port sent, until `count` bytes or a generous bound.
  std::string ReadMaster(std::size_t count) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[512];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }

  void WriteMaster(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  termios PortTermios() {
    termios tio{};
    EXPECT_EQ(::tcgetattr(host_.WatchedFd(), &tio), 0);
    return tio;
  }

  static std::string AllBytes() {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    return all;
  }

  TestHost host_;
  int master_ = -1;
  std::filesystem::path device_;
};

TEST_F(PtyTest, OpensRawWithTheSettings) {
  auto port = MakePort();
  ASSERT_TRUE(OpenPort(port)) << port.OpenError();
  EXPECT_TRUE(port.PortOpen());
  ASSERT_GE(host_.WatchedFd(), 0);
  termios tio = PortTermios();
  EXPECT_EQ(tio.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
  port.SetPortOpen(false);

  port.SetHandshaking(Handshaking::RtsCts);
  ASSERT_TRUE(OpenPort(port, "19200 N,7,2"));
  tio = PortTermios();
  // A pseudo-terminal keeps eight data bits whatever it is asked; the rest it stores.
  EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
  EXPECT_NE(tio.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B19200));
}

TEST_F(PtyTest, EveryByteValueCrossesUntranslatedBothWays) {
  auto port = MakePort();
  ASSERT_TRUE(OpenPort(port)) << port.OpenError();
  const std::string all = AllBytes();

  WriteMaster(all);
  ASSERT_TRUE(WaitForInput(port, 256));
  EXPECT_EQ(port.InBufferCount(), 256);
  EXPECT_EQ(port.Input(), all);
  EXPECT_EQ(port.InBufferCount(), 0);

  ASSERT_TRUE(port.Output(all));
  EXPECT_EQ(ReadMaster(256), all);
}

TEST_F(PtyTest, InputLenAndNullDiscard) {
  auto port = MakePort();
  ASSERT_TRUE(OpenPort(port));
  WriteMaster(std::string("\x01\x00\x02\x00\x03\x04\x05\x06\x07\x08", 10));
  ASSERT_TRUE(WaitForInput(port, 10));
  port.SetInputLen(4);
  EXPECT_EQ(port.Input(), std::string("\x01\x00\x02\x00", 4));
  EXPECT_EQ(port.InBufferCount(), 6);
  port.SetInputLen(0);
  port.SetNullDiscard(true);
  WriteMaster(std::string("\x00\x09", 2));
  ASSERT_TRUE(WaitForInput(port, 8));
  EXPECT_EQ(port.Input(), std::string("\x03\x04\x05\x06\x07\x08\x09"));
}

TEST_F(PtyTest, ClosedPortHasNothingAndSendsNothing) {
  auto port = MakePort();
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(port.InBufferCount(), 0);
  EXPECT_EQ(port.Input(), "");
  EXPECT_FALSE(port.CDHolding());
  EXPECT_FALSE(port.Output("x"));
  ASSERT_TRUE(OpenPort(port));
  port.SetPortOpen(false);
  EXPECT_EQ(host_.WatchedFd(), -1);
  EXPECT_FALSE(port.Output("x"));
}

TEST_F(PtyTest, SecondOpenOfTheSameDeviceFails) {
  auto first = MakePort();
  auto second = MakePort();
  ASSERT_TRUE(OpenPort(first));
  EXPECT_FALSE(OpenPort(second));
  EXPECT_FALSE(second.PortOpen());
  EXPECT_NE(second.OpenError().find("in use"), std::string::npos) << second.OpenError();
  // The first is undisturbed.
  ASSERT_TRUE(first.Output("abc"));
  EXPECT_EQ(ReadMaster(3), "abc");

  first.SetPortOpen(false);
  EXPECT_TRUE(OpenPort(second)) << second.OpenError();
}

TEST_F(PtyTest, DevicesThatCannotBeOpened) {
  auto port = MakePort();
  port.SetCommPort(2);  // no device at all
  EXPECT_FALSE(port.SetPortOpen(true));
  EXPECT_FALSE(port.OpenError().empty());

  PosixCommPort missing(host_, [](int) { return std::filesystem::path("/nonexistent/ttyUSB9"); });
  EXPECT_FALSE(missing.SetPortOpen(true));
  EXPECT_EQ(missing.OpenError(), "/nonexistent/ttyUSB9: missing");

  PosixCommPort notATerminal(host_, [](int) { return std::filesystem::path("/dev/null"); });
  EXPECT_FALSE(notATerminal.SetPortOpen(true));
  EXPECT_EQ(host_.WatchedFd(), -1);
}

TEST_F(PtyTest, HangUpNeverHangsOrCrashes) {
  auto port = MakePort();
  ASSERT_TRUE(OpenPort(port));
  ::close(master_);
  master_ = -1;
  EXPECT_EQ(port.InBufferCount(), 0);
  EXPECT_EQ(port.Input(), "");
  EXPECT_FALSE(port.CDHolding());
  EXPECT_FALSE(port.Output("FE FE 08 00 03 FD"));
  EXPECT_TRUE(port.DeviceLost());
  // The dead descriptor is no longer watched, so yields do not spin on it.
  EXPECT_EQ(host_.WatchedFd(), -1);
  // The program still holds the port open until it closes it.
  EXPECT_TRUE(port.PortOpen());
  port.SetPortOpen(false);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_FALSE(port.DeviceLost());
}

TEST_F(PtyTest, HangUpWithBytesUnreadDeliversThemOrNothing) {
  auto port = MakePort();
  ASSERT_TRUE(OpenPort(port));
  WriteMaster("abc");
  ASSERT_TRUE(WaitForInput(port, 3));
  ::close(master_);
  master_ = -1;
  // Whatever the terminal still hands out, nothing blocks and nothing is invented.
  const std::string got = port.Input();
  EXPECT_TRUE(got.empty() || got == "abc") << got;
  EXPECT_EQ(port.InBufferCount(), 0);
  EXPECT_FALSE(port.Output("x"));
}

TEST_F(PtyTest, OutBufferCountAndCarrierOnAPseudoTerminal) {
  auto port = MakePort();
  port.SetOutBufferCount(0);  // before opening: nothing to drop, nothing breaks
  ASSERT_TRUE(OpenPort(port));
  EXPECT_EQ(port.OutBufferCount(), 0);
  EXPECT_FALSE(port.CDHolding());  // a pseudo-terminal has no carrier line
}

}  // namespace
}  // namespace sv
