// Regular files read one line at a time: the same lines as the whole text split at CR, LF and
// CR LF, whatever block a line end falls into, and a bound that holds while the file is read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "scratch_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Drives a RegularFileLines through Open, then Next until it gives nullopt, then Status, on files
// made in a scratch directory. Write puts a test's bytes at one fixed path, so a later call
// replaces the earlier file, and All drains the reader into strings of its own. Next gives nullopt
// both at a plain end and at a stop on the bound, so Status is what tells the two apart.
class RegularFileLinesTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& text) {
    const fs::path path = dir_ / "lines.txt";
    // Binary mode keeps CR and LF as given. The unnamed stream closes at the end of this
    // statement, so the bytes are in the file before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::vector<std::string> All(RegularFileLines& lines) {
    std::vector<std::string> out;
    while (const std::optional<std::string_view> line = lines.Next()) out.emplace_back(*line);
    return out;
  }

  // Stays above dir_, whose initializer reads it: members are initialized in the order of
  // declaration.
  sv::testing::ScratchDir scratch_{"sv-lines"};
  fs::path dir_ = scratch_.path();
};

TEST_F(RegularFileLinesTest, LinesEndAtCrLfOrCrLf) {
  const std::string block(64 * 1024 - 1, 'x');  // a line end that falls on the block boundary
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  // A line end closes a line and opens none: "a\r\nb\r\n" gives two lines, not a third empty one.
  const Case cases[] = {
      {"empty", "", {}},
      {"no end", "a", {"a"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"CR alone and LF alone", "a\rb\nc", {"a", "b", "c"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"blank lines", "\r\n\r\n", {"", ""}},
      {"CR LF across blocks", block + "\r\nz", {block, "z"}},
      {"CR at the end of a block, then a line", block + "\rz", {block, "z"}},
      {"CR at the very end", block + "\r", {block}},
      {"a line longer than a block", std::string(200000, 'y') + "\nq", {std::string(200000, 'y'), "q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegularFileLines lines;
    ASSERT_EQ(lines.Open(Write(c.text), 1 << 20), FileReadStatus::Ok);
    EXPECT_EQ(All(lines), c.lines);
    EXPECT_EQ(lines.Status(), FileReadStatus::Ok);
  }
}

TEST_F(RegularFileLinesTest, RefusalsSayWhy) {
  RegularFileLines lines;
  EXPECT_EQ(lines.Open(dir_ / "none", 100), FileReadStatus::Missing);
  EXPECT_EQ(lines.Next(), std::nullopt);
  EXPECT_EQ(lines.Open(dir_, 100), FileReadStatus::NotRegular);
  // One byte over the bound is enough, and Open itself refuses it.
  EXPECT_EQ(lines.Open(Write(std::string(101, '\n')), 100), FileReadStatus::TooLarge);
  EXPECT_EQ(lines.Next(), std::nullopt);
  EXPECT_EQ(FileStatusReason(FileReadStatus::Missing), "missing");
  EXPECT_EQ(FileStatusReason(FileReadStatus::NoPermission), "permission denied");
  EXPECT_EQ(FileStatusReason(FileReadStatus::NotRegular), "not a regular file");
}

TEST_F(RegularFileLinesTest, AFileThatGrowsPastTheBoundStopsThere) {
  const fs::path path = Write("a\n");
  RegularFileLines lines;
  ASSERT_EQ(lines.Open(path, 1000), FileReadStatus::Ok);
  // The file had 2 bytes at Open and has 2002 now, so only a check made during reading can notice.
  // Even the line "a", which lies within the bound, is not handed out.
  std::ofstream(path, std::ios::binary | std::ios::app) << std::string(2000, 'b');
  EXPECT_EQ(lines.Next(), std::nullopt);
  EXPECT_EQ(lines.Status(), FileReadStatus::TooLarge);
}

TEST_F(RegularFileLinesTest, PauseRunsBetweenBlocks) {
  RegularFileLines lines;
  int pauses = 0;
  ASSERT_EQ(lines.Open(Write(std::string(300000, '\n')), 1 << 20, [&] { ++pauses; }), FileReadStatus::Ok);
  EXPECT_EQ(All(lines).size(), 300000u);
  // 300000 bytes fill four blocks of 65536 and part of a fifth, which leaves four gaps between
  // blocks.
  EXPECT_GE(pauses, 4);
}

}  // namespace
}  // namespace sv
