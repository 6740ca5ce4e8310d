#include "radiosim/frame_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "scratch_dir.h"
#include "test_util.h"

namespace sv::radiosim {
namespace {

using test::Hex;

TEST(RadiosimHexText, UpperCaseTwoDigitsSingleBlanks) {
  EXPECT_EQ(HexText(Hex("fe fe 08 00 03 fd")), "FE FE 08 00 03 FD");
  EXPECT_EQ(HexText(Bytes{0x0A}), "0A");
  EXPECT_EQ(HexText(Bytes{}), "");
}

TEST(RadiosimFrameLog, OneLinePerFrameWrittenAtOnce) {
  const sv::testing::ScratchDir dir("radiosim-log");
  const std::string path = (dir / "frames.log").string();
  {
    FrameLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, false, error)) << error;
    log.Received(Hex("FE FE 08 00 03 FD"));
    // Readable before the log is closed: nothing is buffered.
    std::ifstream early(path);
    std::string first;
    std::getline(early, first);
    EXPECT_EQ(first, "> FE FE 08 00 03 FD");
    log.Sent(Hex("FE FE 00 08 03 00 00 00 45 01 FD"));
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "> FE FE 08 00 03 FD\n< FE FE 00 08 03 00 00 00 45 01 FD\n");
}

TEST(RadiosimFrameLog, StampedLinesStartWithTheMilliseconds) {
  const sv::testing::ScratchDir dir("radiosim-log");
  const std::string path = (dir / "frames.log").string();
  {
    FrameLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, true, error)) << error;
    log.StampTimes(true);
    log.Received(Hex("46 41 3B"), std::chrono::microseconds(1'234'567));
    log.Sent(Hex("3F 3B"), std::chrono::microseconds(1'234'999'999));
    log.Received(Hex("44 0D"), std::chrono::nanoseconds(42'999));
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1234.567 > FA;\n1234999.999 < ?;\n0.042 > D\\r\n");
}

TEST(RadiosimFrameLog, OpenFailsWithAMessage) {
  FrameLog log;
  std::string error;
  EXPECT_FALSE(log.Open("/nonexistent-dir/x/frames.log", false, error));
  EXPECT_FALSE(error.empty());
  log.Received(Hex("FE FE"));  // harmless when not open
}

}  // namespace
}  // namespace sv::radiosim
