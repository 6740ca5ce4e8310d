// One signal, one S-level: the whole program reads radiosim's signal report on each protocol that
// has one, each radio reporting on its own real scale (TS-2000 SM 0000..0030, AR8000 LM 00..7F
// beside its squelch bit, AR3000A letters, OptoScan squelch), and every protocol shows the level
// the simulator put on the air within one S unit. ICOM radios reach the program by their
// carrier-detect line alone, which a pseudo-terminal lacks: no row here (their meter's scale is
// checked against Hamlib's backends in the peer test).

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "program_on_radiosim.h"

namespace sv {
namespace {

using namespace std::chrono_literals;

constexpr int kLevels = 13;  // 0 (no signal) to 12 (S9+60 dB)

// The frequency carrying level n (n > 0); level 0 is a frequency with nothing on it.
std::int32_t FreqOfLevel(int n) { return 14600000 + 10000 * n; }

struct Row {
  const char* sim;
  int protocol;
  // What the program shows for each level 0..12 (the dispatch holds every protocol to S11).
  std::array<int, kLevels> shown;
  // The highest level the radio's scale can tell apart: within one S unit up to there.
  int top;
  const char* why;  // for a row whose report is not a meter
};

// TS-2000 S1 = 0003, S9 = 0015, read on its own calibration; AR3000A '@' + level; AR8000 12.75 an S unit up
// to S9 at 7F, all its seven bits; OptoScan only says whether its squelch is open.
const Row kRows[] = {
    {"kenwood", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11}, 12, ""},
    {"aor3000", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11}, 12, ""},
    {"aor8000", 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9}, 9, "its meter's seven bits end at S9"},
    {"opto", 5, {0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 0, "a squelch report, open or closed, no meter"},
};

class SignalScale : public testing::ProgramOnRadioSim, public ::testing::WithParamInterface<Row> {};

TEST_P(SignalScale, OneSignalShowsOneSLevel) {
  const Row& row = GetParam();
  std::vector<std::string> simArgs = {"--freq", "146.0"};
  for (int n = 1; n < kLevels; ++n) {
    simArgs.push_back("--signal");
    simArgs.push_back(std::to_string(FreqOfLevel(n) / 100000.0) + ":" + std::to_string(n));
  }
  StartProgram(row.sim, simArgs, "PROTOCOL=" + std::to_string(row.protocol) + "\nADDR=8\nDETECT=2\n");
  App& app = program_->app;
  app.StepValue = 500;  // the AOR8000 tune line carries the step, which may not be 0
  ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq != 0; }, 10s));

  // One tune and one signal read per level, as the signal handling reads it; the level is let go
  // before the next step, so that Manual mode never holds a hit.
  std::array<int, kLevels> shown{};
  for (int n = 0; n < kLevels; ++n) {
    app.SignalLevel = 0;
    app.Queue.Pending.Freq = FreqOfLevel(n);
    app.Queue.Pending.Mode = 1;  // FM
    app.Queue.Request = RequestCode::Tune;
    app.RunRequestStep();
    ASSERT_EQ(app.Cur.Freq, FreqOfLevel(n)) << n;
    app.SignalLevel = 99;
    app.radio().ReadRadioSignal();
    shown[static_cast<std::size_t>(n)] = app.SignalLevel;
  }
  app.SignalLevel = 0;
  EXPECT_EQ(shown, row.shown) << ::testing::PrintToString(shown) << " " << row.why;
  for (int n = 1; n <= row.top; ++n) {
    const int wanted = std::min(n, 11);
    EXPECT_LE(std::abs(shown[static_cast<std::size_t>(n)] - wanted), 1) << "level " << n;
  }
  for (const auto& line : log_) EXPECT_EQ(line.find("not responding"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Radiosim, SignalScale, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.sim); });

}  // namespace
}  // namespace sv
