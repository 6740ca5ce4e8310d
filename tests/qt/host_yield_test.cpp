// The Qt host's yields between radio exchanges: a step of Scan or Search yields a few times
// between one channel's last exchange and the next channel's first, and none of those may sleep
// (each sleep leaves the line idle for a millisecond a channel); an idle program's yields sleep
// as they always did, and so do a scan's once there is no radio traffic at all.

#include <gtest/gtest.h>

#include "qt/qt_host.h"

namespace sv {
namespace {

TEST(QtHostYield, NoYieldOfAScanStepSleepsWhileIdleYieldsStillDo) {
  QtHost host(QtHost::Mode::Headless);
  struct Case {
    const char* name;
    bool scanning;
    int yields;
    bool sleeps;
  };
  const Case cases[] = {
      {"a scan step's signal pass, dwell pass and own yield", true, 3, false},
      {"Manual, idle", false, 3, true},
      {"a scan with no radio traffic at all", true, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.SetScanning(c.scanning);
    host.YieldBriefly();  // the last exchange with the radio
    const std::uint64_t before = host.Sleeps();
    for (int n = 0; n < c.yields; ++n) host.Yield();
    EXPECT_EQ(host.Sleeps() > before, c.sleeps);
  }
}

}  // namespace
}  // namespace sv
