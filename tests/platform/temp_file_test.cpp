// Temporary files of a replacement: none is left by a writer that is killed, and only the
// leftovers of writers that have ended are ever removed.

#include "platform/temp_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <fmt/format.h>

#include "platform/profile.h"
#include "scratch_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

class TempFileTest : public ::testing::Test {
 protected:
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.insert(e.path().filename().string());
    return names;
  }
  void Touch(const std::string& name) { std::ofstream(folder_ / name) << "partial"; }
  // The id of a process that has ended.
  static pid_t EndedPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
  }

  sv::testing::ScratchDir scratch_{"sv-temp"};
  fs::path folder_ = scratch_.path();
};

TEST_F(TempFileTest, LeftoversOfEndedWritersAreRemovedAndLiveOnesKept) {
  const fs::path target = folder_ / "list.frq";
  const pid_t ended = EndedPid();
  const std::string dead = fmt::format(".list.frq.{}.0badf00d.tmp", ended);
  const std::string live = fmt::format(".list.frq.{}.0badf00d.tmp", ::getppid());
  const std::string other = fmt::format(".other.frq.{}.0badf00d.tmp", ended);
  const std::string notOurs = ".list.frq.backup.tmp";
  for (const auto& name : {dead, live, other, notOurs}) Touch(name);
  // The older naming without a process id: removed only once nobody has touched it for long.
  Touch(".list.frq.0123456789ab.tmp");
  Touch(".list.frq.ba9876543210.tmp");
  const fs::path old = folder_ / ".list.frq.0123456789ab.tmp";
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours{1});

  RemoveStaleTemps(target);
  EXPECT_EQ(Names(), (std::set<std::string>{live, other, notOurs, ".list.frq.ba9876543210.tmp"}));
}

TEST_F(TempFileTest, UnnamedFileGetsItsNameOnlyBeforeTheRename) {
  const fs::path target = folder_ / "x.ini";
  fs::path name;
  const int fd = CreateTempBeside(target, name);
  ASSERT_GE(fd, 0);
  if (!name.empty()) {
    ::close(fd);
    GTEST_SKIP() << "this file system makes no unnamed files";
  }
  EXPECT_TRUE(Names().empty());
  ASSERT_EQ(::write(fd, "abc", 3), 3);
  ASSERT_TRUE(NameTempBeside(fd, target, name));
  ::close(fd);
  EXPECT_EQ(name.parent_path(), folder_);
  EXPECT_EQ(Names(), std::set<std::string>{name.filename().string()});
  ASSERT_EQ(::rename(name.c_str(), target.c_str()), 0);
  EXPECT_EQ(Names(), std::set<std::string>{"x.ini"});
}

// A process killed while it writes the configuration leaves the old file and nothing else.
TEST_F(TempFileTest, ProfileWriterKilledWhileWritingLeavesNothing) {
  const fs::path ini = folder_ / "SORVANTA.INI";
  std::ofstream(ini) << "[A]\nK=1\n";
  const pid_t child = ::fork();
  if (child == 0) {
    // The file size limit kills the process (SIGXFSZ) in the middle of writing the new text,
    // after the temporary file has been made and before the rename.
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    WritePrivateProfileString("A", "K", std::string(1 << 20, 'v'), ini);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string text = [&] {
    std::ifstream in(ini);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_EQ(text, "[A]\nK=1\n");
  // The next write leaves the file alone in its folder.
  ASSERT_TRUE(WritePrivateProfileString("A", "K", "2", ini));
  EXPECT_EQ(Names(), std::set<std::string>{"SORVANTA.INI"});
}

}  // namespace
}  // namespace sv
