// Appending log lines: a header only on a new file, every earlier line left as it was, a
// refusal reported rather than lost, only regular files written (a FIFO never blocks the caller),
// and a line the disk could take only part of taken back whole.

#include "platform/append_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

class AppendLineTest : public ::testing::Test {
 protected:
  static std::string Read(const fs::path& file) {
    std::ostringstream out;
    out << std::ifstream(file, std::ios::binary).rdbuf();
    return out.str();
  }
  sv::testing::ScratchDir scratch_{"sv-append"};
  fs::path root_ = scratch_.path();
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

// Calls AppendLine on another thread. Should the call hang in open() on a FIFO without a reader,
// the FIFO is opened for reading after a while, which releases it, and the hang is reported.
struct AppendOutcome {
  std::string error;
  bool blocked = false;
};
AppendOutcome AppendReleasingFifo(const fs::path& file, const std::string& line) {
  AppendOutcome outcome;
  std::atomic<bool> done{false};
  std::thread call([&] {
    outcome.error = AppendLine(file, "h\n", line);
    done = true;
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  int reader = -1;
  if (!done) {
    outcome.blocked = true;
    reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
  }
  call.join();
  if (reader >= 0) ::close(reader);
  return outcome;
}

TEST_F(AppendLineTest, OnlyARegularFileIsWrittenAndNoneBlocks) {
  const fs::path lonely = root_ / "lonely.fifo";  // no reader: an open for writing would wait for one
  const fs::path read = root_ / "read.fifo";      // a reader: a write would go down the pipe
  ASSERT_EQ(::mkfifo(lonely.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(read.c_str(), 0600), 0);
  const int reader = ::open(read.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  std::vector<fs::path> refused = {lonely, read};
  if (fs::exists("/dev/null")) refused.emplace_back("/dev/null");
  for (const fs::path& file : refused) {
    const AppendOutcome outcome = AppendReleasingFifo(file, "1\n");
    EXPECT_FALSE(outcome.blocked) << file << ": the open waited for a reader";
    EXPECT_EQ(outcome.error, "not a regular file") << file;
  }
  char buf[16];
  EXPECT_EQ(::read(reader, buf, sizeof buf), 0) << "nothing went down the pipe";
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(lonely)) << "the name is left as it was";
}

// Lowers the limit on file sizes (RLIMIT_FSIZE) for the test's own process, so that a write past
// it is cut short exactly there, as a full disk cuts it; put back when the scope ends.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = ::signal(SIGXFSZ, SIG_IGN);  // else the write past it ends the process
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, savedSignal_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  sighandler_t savedSignal_ = SIG_DFL;
  bool ok_ = false;
};

TEST_F(AppendLineTest, ALineCutShortByAFullDiskIsTakenBack) {
  struct Case {
    const char* name;
    std::string before;  // the file's bytes
    std::size_t room;    // bytes the disk still takes
    std::string expectedAfter;
  };
  const std::string line = "2026-12-16T14:30:00+01:00,3.0,12,146.52000,FM,9,Calling channel\n";
  const Case cases[] = {
      {"the line is cut", "h\n1\n", 10, "h\n1\n"},
      {"the header of a new file is cut", "", 1, ""},
      {"the line's newline is cut", "h\n", line.size() - 1, "h\n"},
      {"no room at all", "h\n1\n", 0, "h\n1\n"},
  };
  for (const Case& c : cases) {
    const fs::path file = root_ / "full.csv";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.before;
    std::string error;
    {
      FileSizeLimit limit(c.before.size() + c.room);
      ASSERT_TRUE(limit.Ok());
      error = AppendLine(file, "h\n", line);
    }
    EXPECT_NE(error, "") << c.name;
    EXPECT_EQ(Read(file), c.expectedAfter) << c.name << ": only whole lines stay";
    // When there is room again the next line starts a line of its own.
    EXPECT_EQ(AppendLine(file, "h\n", "2\n"), "") << c.name;
    EXPECT_EQ(Read(file), (c.expectedAfter.empty() ? std::string("h\n") : c.expectedAfter) + "2\n") << c.name;
  }
}

}  // namespace
}  // namespace sv
