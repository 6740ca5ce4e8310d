#include "radiosim/frame_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "test_util.h"

namespace radiosim {
namespace {

using test::hex;

TEST(RadiosimHexText, UpperCaseTwoDigitsSingleBlanks) {
  EXPECT_EQ(hex_text(hex("fe fe 08 00 03 fd")), "FE FE 08 00 03 FD");
  EXPECT_EQ(hex_text(Bytes{0x0A}), "0A");
  EXPECT_EQ(hex_text(Bytes{}), "");
}

TEST(RadiosimFrameLog, OneLinePerFrameWrittenAtOnce) {
  char dir_template[] = "/tmp/radiosim-log-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string path = std::string(dir_template) + "/frames.log";
  {
    FrameLog log;
    std::string error;
    ASSERT_TRUE(log.open(path, error)) << error;
    log.received(hex("FE FE 08 00 03 FD"));
    // Readable before the log is closed: nothing is buffered.
    std::ifstream early(path);
    std::string first;
    std::getline(early, first);
    EXPECT_EQ(first, "> FE FE 08 00 03 FD");
    log.sent(hex("FE FE 00 08 03 00 00 00 45 01 FD"));
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "> FE FE 08 00 03 FD\n< FE FE 00 08 03 00 00 00 45 01 FD\n");
  ::unlink(path.c_str());
  ::rmdir(dir_template);
}

TEST(RadiosimFrameLog, OpenFailsWithAMessage) {
  FrameLog log;
  std::string error;
  EXPECT_FALSE(log.open("/nonexistent-dir/x/frames.log", error));
  EXPECT_FALSE(error.empty());
  log.received(hex("FE FE"));  // harmless when not open
}

}  // namespace
}  // namespace radiosim
