// Appending log lines: a header only on a new file, every earlier line left as it was, and a
// refusal reported rather than lost.

#include "platform/append_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace sv {
namespace {

namespace fs = std::filesystem;

class AppendLineTest : public ::testing::Test {
 protected:
  AppendLineTest() {
    std::string pattern = (fs::temp_directory_path() / "sv-append-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~AppendLineTest() override {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }
  static std::string Read(const fs::path& file) {
    std::ostringstream out;
    out << std::ifstream(file, std::ios::binary).rdbuf();
    return out.str();
  }
  fs::path root_;
};

TEST_F(AppendLineTest, HeaderOnlyWhenTheFileIsNewOrEmpty) {
  const fs::path file = root_ / "a" / "b" / "log.csv";  // folders are made as needed
  EXPECT_EQ(AppendLine(file, "h\n", "1\n"), "");
  EXPECT_EQ(AppendLine(file, "h\n", "2\n"), "");
  EXPECT_EQ(Read(file), "h\n1\n2\n");

  const fs::path empty = root_ / "empty.csv";
  std::ofstream(empty).close();
  EXPECT_EQ(AppendLine(empty, "h\n", "1\n"), "");
  EXPECT_EQ(Read(empty), "h\n1\n");
}

TEST_F(AppendLineTest, EarlierLinesStayAsTheyWere) {
  const fs::path file = root_ / "log.csv";
  std::ofstream(file, std::ios::binary) << "older,line\n";
  EXPECT_EQ(AppendLine(file, "h\n", "new,line\n"), "");
  EXPECT_EQ(Read(file), "older,line\nnew,line\n");
}

TEST_F(AppendLineTest, RefusalsAreReported) {
  std::ofstream(root_ / "plain") << "x";
  EXPECT_NE(AppendLine(root_ / "plain" / "log.csv", "h\n", "1\n"), "") << "a file stands where a folder should";
  EXPECT_NE(AppendLine(root_, "h\n", "1\n"), "") << "a folder is no log";
  EXPECT_NE(AppendLine({}, "h\n", "1\n"), "");
  if (geteuid() != 0) {  // root writes anywhere
    fs::create_directories(root_ / "locked");
    fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(AppendLine(root_ / "locked" / "log.csv", "h\n", "1\n"), "");
  }
}

TEST_F(AppendLineTest, FullDiskIsReportedWhereTheSystemHasOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_NE(AppendLine("/dev/full", "h\n", "1\n"), "");
}

}  // namespace
}  // namespace sv
