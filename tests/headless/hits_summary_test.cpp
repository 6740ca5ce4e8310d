// `sorvanta --hits [DAYS]`: the hit log summed up per channel on standard output, then exit,
// with no display and no configuration touched.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "platform/date_time.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

struct HitsSummaryRun : ::testing::Test {
  sv::testing::ScratchDir scratch{"sv-hits-summary"};
  fs::path dir = scratch.path();
  void SetUp() override { fs::create_directories(dir / "state" / "sorvanta"); }

  static std::string Line(hours ago, const char* rest) {
    const DateTime at = floor<seconds>(ToLocalDateTime(system_clock::now())) - ago;
    return FormatIso8601(at, UtcOffsetMinutes(at)) + rest + "\n";
  }
  int Run(std::vector<std::string> args, std::string& out, std::string& err) {
    args.insert(args.begin(), SV_SORVANTA_BIN);
    ChildProcess child(args, {dir / "out.txt", dir / "err.txt"},
                       {"XDG_STATE_HOME=" + (dir / "state").string(), "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    const int status = child.Stop(0);
    out = child.Output();
    err = child.Errors();
    return status;
  }
};

TEST_F(HitsSummaryRun, PrintsEachChannelOfTheLastDaysThenExits) {
  std::ofstream(dir / "state" / "sorvanta" / "hits.csv")
      << "start,duration_s,channel,frequency_mhz,mode,strongest,service\n"
      << Line(hours{24 * 10}, ",5.0,7,162.55000,FM,4,Weather")
      << Line(hours{30}, ",30.0,12,118.10000,AM,9,Tower")
      << Line(hours{3}, ",90.5,12,118.10000,AM,6,Tower")
      << "this line was cut short by a power failure\n"
      << Line(hours{2}, ",2.0,3,146.52000,FM,3,\"Calling, 2 m\"");
  struct Case {
    std::vector<std::string> args;
    std::vector<const char*> expected;
  };
  for (const Case& c : {Case{{"--hits"},
                             {"012       118.10000  AM         2     0:02:00  ", " Tower\n",
                              "003       146.52000  FM         1     0:00:02  ", " Calling, 2 m\n",
                              "3 hits on 2 channels in 7 days; 1 damaged line skipped\n"}},
                        Case{{"--hits", "30"}, {"007       162.55000  FM", "4 hits on 3 channels in 30 days"}}}) {
    std::string out, err;
    EXPECT_EQ(Run(c.args, out, err), 0) << err;
    std::size_t at = 0;
    for (const char* part : c.expected) {
      const auto found = out.find(part, at);
      EXPECT_NE(found, std::string::npos) << part << " in\n" << out;
      if (found != std::string::npos) at = found;
    }
    EXPECT_FALSE(fs::exists(dir / "cfg")) << "no configuration written";
  }

  // One day: only the two hits of the last hours.
  std::string out, err;
  EXPECT_EQ(Run({"--hits", "1"}, out, err), 0);
  EXPECT_NE(out.find("2 hits on 2 channels in 1 day;"), std::string::npos) << out;
}

TEST_F(HitsSummaryRun, NoLogOrABadDayCountFails) {
  std::string out, err;
  EXPECT_EQ(Run({"--hits"}, out, err), 1);
  EXPECT_NE(err.find("no hit log at"), std::string::npos) << err;
  EXPECT_EQ(Run({"--hits", "0"}, out, err), 2);
  EXPECT_NE(err.find("DAYS must be a whole number"), std::string::npos) << err;
}

TEST_F(HitsSummaryRun, AFifoWhereTheLogShouldBeIsNamedAndNotWaitedOn) {
  const fs::path log = dir / "state" / "sorvanta" / "hits.csv";
  ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
  std::string out, err;
  EXPECT_EQ(Run({"--hits"}, out, err), 1);
  EXPECT_NE(err.find("the hit log " + log.string() + " is a FIFO, not a regular file"), std::string::npos) << err;
}

}  // namespace
}  // namespace sv::testing
