// A port whose device went away opens again on that device alone: the COM port's link beside the
// configuration, read again at each try, never the fallback of the COM rule after a loss, and never
// whatever pseudo-terminal has since taken a dead terminal's number.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "platform/posix_serial_port.h"
#include "scratch_dir.h"
#include "test_host.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One pseudo-terminal: the test holds the radio's end, the port opens the terminal.
struct Pty {
  Pty() {
    int slave = -1;
    std::array<char, 256> name{};
    if (::openpty(&master, &slave, name.data(), nullptr, nullptr) != 0) return;
    path = name.data();
    ::close(slave);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() { Close(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  void Close() {
    if (master >= 0) ::close(master);
    master = -1;
  }
  // What the port sent, within a generous bound.
  std::string Read(std::size_t count) const {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[64];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }

  int master = -1;
  fs::path path;
};

class LostDeviceTest : public ::testing::Test {
 protected:
  LostDeviceTest() {
    fs::create_directory(dir_ / "dev");
    // The COM rule's fallback for COM1, here another program's terminal.
    fs::create_symlink(unrelated_.path, dir_ / "dev" / "ttyS0");
    port_.SetCommPort(1);
    port_.SetSettings(" 9600 N,8,1");
  }

  void Link(const Pty& pty) {
    std::error_code ec;
    fs::remove(Com1(), ec);
    fs::create_symlink(pty.path, Com1());
  }
  fs::path Com1() const { return dir_ / "com1"; }

  // The radio's end hangs up and the port, finding it gone, is closed.
  void Lose(Pty& radio) {
    radio.Close();
    EXPECT_FALSE(port_.Output("IF;"));
    ASSERT_TRUE(port_.DeviceLost());
    port_.SetPortOpen(false);
  }

  testing::ScratchDir dir_{"sv-lost-device"};
  TestHost host_;
  Pty unrelated_;
  PosixCommPort port_{host_, [this](int n) { return ComPortDevice(n, dir_ / "SORVANTA.INI", dir_ / "dev"); }};
};

TEST_F(LostDeviceTest, GoneLinkIsWaitedForAndNoOtherDeviceOpened) {
  Pty radio;
  ASSERT_GE(radio.master, 0);
  Link(radio);
  ASSERT_TRUE(port_.SetPortOpen(true)) << port_.OpenError();
  ASSERT_NO_FATAL_FAILURE(Lose(radio));
  fs::remove(Com1());
  for (int tries = 0; tries < 3; ++tries) {
    EXPECT_FALSE(port_.SetPortOpen(true)) << "opened " << port_.OpenError();
    EXPECT_NE(port_.OpenError().find("com1: missing"), std::string::npos) << port_.OpenError();
  }
  // The radio comes back on a new terminal behind its link: that is the one opened.
  Pty back;
  Link(back);
  ASSERT_TRUE(port_.SetPortOpen(true)) << port_.OpenError();
  ASSERT_TRUE(port_.Output("IF;"));
  EXPECT_EQ(back.Read(3), "IF;");
}

TEST_F(LostDeviceTest, DanglingLinkIsNotFollowedToATerminalOfTheSameNumber) {
  Pty radio;
  ASSERT_GE(radio.master, 0);
  Link(radio);
  ASSERT_TRUE(port_.SetPortOpen(true)) << port_.OpenError();
  ASSERT_NO_FATAL_FAILURE(Lose(radio));
  // Another program asks for a terminal: the system hands out the lowest free number, which is
  // normally the one the radio's terminal had, and the old link leads there.
  Pty other;
  ASSERT_GE(other.master, 0);
  EXPECT_FALSE(port_.SetPortOpen(true)) << "opened " << fs::read_symlink(Com1()) << " behind the old link";
  if (other.path == radio.path) {
    EXPECT_NE(port_.OpenError().find("made again"), std::string::npos) << port_.OpenError();
  }
  // A link made anew leads to the radio.
  Pty back;
  Link(back);
  ASSERT_TRUE(port_.SetPortOpen(true)) << port_.OpenError();
  ASSERT_TRUE(port_.Output("FA;"));
  EXPECT_EQ(back.Read(3), "FA;");
}

// com1 may lead to a simulator's own link: the link that names the terminal is the one that must
// be made again.
TEST_F(LostDeviceTest, LinkBehindTheComLinkMadeAgainLeadsBack) {
  const fs::path simLink = dir_ / "sim";
  Pty radio;
  fs::create_symlink(radio.path, simLink);
  fs::create_symlink(simLink, Com1());
  ASSERT_TRUE(port_.SetPortOpen(true)) << port_.OpenError();
  ASSERT_NO_FATAL_FAILURE(Lose(radio));
  Pty other;  // likely the dead terminal's number, behind the links as they were
  EXPECT_FALSE(port_.SetPortOpen(true));
  Pty back;
  fs::remove(simLink);
  fs::create_symlink(back.path, simLink);
  ASSERT_TRUE(port_.SetPortOpen(true)) << port_.OpenError();
  ASSERT_TRUE(port_.Output("MR;"));
  EXPECT_EQ(back.Read(3), "MR;");
}

TEST_F(LostDeviceTest, UsersOwnOpeningFollowsTheComRuleAgain) {
  Pty radio;
  Link(radio);
  ASSERT_TRUE(port_.SetPortOpen(true)) << port_.OpenError();
  ASSERT_NO_FATAL_FAILURE(Lose(radio));
  fs::remove(Com1());
  EXPECT_FALSE(port_.SetPortOpen(true));
  port_.ForgetLostDevice();
  ASSERT_TRUE(port_.SetPortOpen(true)) << port_.OpenError();
  ASSERT_TRUE(port_.Output("ID;"));
  EXPECT_EQ(unrelated_.Read(3), "ID;");
}

}  // namespace
}  // namespace sv
