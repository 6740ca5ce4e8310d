#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/app.h"
#include "test_host.h"
#include "run_probe.h"

namespace sv {
namespace {

struct MessageLogTest : ::testing::Test {
  TestHost host;
  App app{host};
};

TEST_F(MessageLogTest, LineCarriesTheStampAndTheTextUnchanged) {
  // The test host's clock starts at 12/16/2026 14:30:00.
  app.LogMessage("Starting Scan Mode");
  EXPECT_EQ(app.MessageLines[0], "12/16/26 2:30:00p :Starting Scan Mode");
  app.LogMessage("");
  EXPECT_EQ(app.MessageLines[0], "12/16/26 2:30:00p :");
  app.LogMessage(" Radio rejected command 9");
  EXPECT_EQ(app.MessageLines[0], "12/16/26 2:30:00p : Radio rejected command 9");
}

TEST_F(MessageLogTest, MorningHoursUseAAndNoLeadingZero) {
  using namespace std::chrono;
  host.SetStartTime(DateTime{local_days{year{1997} / September / 7}.time_since_epoch() + hours{7} + minutes{51} +
                             seconds{28}});
  app.LogMessage("x");
  EXPECT_EQ(app.MessageLines[0], "9/7/97 7:51:28a :x");
}

TEST_F(MessageLogTest, TenLinesNewestFirstTheEleventhDropsTheFirst) {
  for (int i = 1; i <= 11; ++i) app.LogMessage("line " + std::to_string(i));
  EXPECT_NE(app.MessageLines[0].find(":line 11"), std::string::npos);
  EXPECT_NE(app.MessageLines[9].find(":line 2"), std::string::npos);
  for (const auto& line : app.MessageLines) EXPECT_FALSE(line.ends_with(":line 1"));
}

TEST_F(MessageLogTest, RowsBelowTheLastLineStayEmpty) {
  app.LogMessage("one");
  app.LogMessage("two");
  for (std::size_t n = 2; n < app.MessageLines.size(); ++n) EXPECT_EQ(app.MessageLines[n], "");
}

TEST_F(MessageLogTest, EveryLineIsEchoedAsItStands) {
  std::vector<std::string> echoed;
  testing::RunProbe probe(app);
  probe.onLogLine = [&](const std::string& line) { echoed.push_back(line); };
  app.LogMessage("Entering Manual Mode");
  ASSERT_EQ(echoed.size(), 1u);
  EXPECT_EQ(echoed[0], app.MessageLines[0]);
}

}  // namespace
}  // namespace sv
