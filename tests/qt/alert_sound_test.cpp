// The alert's chime: a short WAV made in memory, and played for real through a PulseAudio
// server of the test's own with a null sink, where its stream shows while it plays.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "qt/alert_sound.h"
#include "qt_loop.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

// Takes the chime's bytes apart with Le32, which joins four bytes lowest first and goes through
// unsigned char so that a byte above 0x7F can't spread its sign into the higher bits. The playing
// test sets PULSE_SERVER to its own server's socket before it makes an AlertSound, then polls
// pactl while the event loop runs. AlertSound reports trouble through its log callback, so an
// empty log stands for success there, and the missing file has to leave one line.
std::uint32_t Le32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

TEST(AlertSound, TheChimeIsAShortWavThatIsNotSilent) {
  const std::string wav = ChimeWav();
  // The fixed offsets below need the whole header: 12 bytes of RIFF, 24 of format and 8 of data
  // chunk heading make 44.
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
  EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.substr(36, 4), "data");
  const std::uint32_t data = Le32(wav, 40), rate = Le32(wav, 24);
  EXPECT_EQ(data, wav.size() - 44);
  // Two bytes a sample on one channel: 44100 data bytes at a rate of 44100 would last 0.5 s.
  const double seconds = static_cast<double>(data) / 2 / rate;
  EXPECT_GT(seconds, 0.2);
  EXPECT_LT(seconds, 1.0) << "a chime, not a tune";
  int loudest = 0;
  for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
    // The cast to 16 bits brings the sign back: bytes 00 80 join to 32768 and become -32768.
    // Widening to int before abs then keeps 32768 representable, and the clipping check catches
    // it.
    const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(wav[at]) | static_cast<unsigned char>(wav[at + 1]) << 8);
    loudest = std::max(loudest, std::abs(static_cast<int>(v)));
  }
  EXPECT_GT(loudest, 8000);
  EXPECT_LT(loudest, 32767) << "no clipping";
}

TEST(AlertSound, TheChimeReachesTheSoundServer) {
  if (!std::filesystem::exists("/usr/bin/pulseaudio") || !std::filesystem::exists("/usr/bin/pactl"))
    GTEST_SKIP() << "pulseaudio is not installed";
  ScratchDir scratch("sv-pulse");
  const auto dir = scratch.path();
  std::filesystem::create_directories(dir / "run");
  const std::string socket = (dir / "native").string();
  std::ofstream(dir / "pa.conf") << "load-module module-native-protocol-unix socket=" << socket << " auth-anonymous=1\n"
                                 << "load-module module-null-sink sink_name=alerts\nset-default-sink alerts\n";
  // With -n the default startup script is not loaded, so the server has just the modules of
  // pa.conf, and the negative idle time keeps it from quitting while no client is connected.
  ChildProcess server({"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=true", "-F",
                       (dir / "pa.conf").string()},
                      ChildOutput{dir / "pa.out", {}}, {"HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + (dir / "run").string()});
  // The socket has to exist before the sound is played, or there would be nothing to connect to.
  ASSERT_TRUE(server.WaitForPath(dir / "native", 10s)) << ReadFile(dir / "pa.out");
  ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);

  std::vector<std::string> log;
  AlertSound sound([&log](const std::string& line) { log.push_back(line); });
  sound.Play("chime");
  // A stream of the test's own shows on the server while the chime plays.
  auto streams = [&] {
    // A listing is a snapshot, so each poll starts a new pactl.
    ChildProcess pactl({"/usr/bin/pactl", "-s", "unix:" + socket, "list", "short", "sink-inputs"}, {});
    pactl.Stop(0);
    return pactl.Output();
  };
  std::string seen;
  // A sink input's line names the client's protocol module: "0\t0\t1\tprotocol-native.c\ts16le ...".
  EXPECT_TRUE(RunLoopUntil([&] { return (seen = streams()).find("protocol-native.c") != std::string::npos; }, 10s))
      << seen << ReadFile(dir / "pa.out");
  std::string all;
  for (const auto& l : log) all += l + "\n";
  EXPECT_TRUE(log.empty()) << all;
  ::unsetenv("PULSE_SERVER");
}

TEST(AlertSound, AFileThatIsNotThereIsSaid) {
  std::vector<std::string> log;
  AlertSound sound([&log](const std::string& line) { log.push_back(line); });
  sound.Play("/nonexistent/bell.wav");
  // Checked without running the event loop, so Play has to report a missing file before it
  // returns.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Alert sound /nonexistent/bell.wav: no such file");
}

}  // namespace
}  // namespace sv::testing
