// A save killed in the middle leaves the old file and nothing beside it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "files/frequency_writer.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

// The process dies the moment half the new text has reached the temporary file.
struct DyingSteps : SaveSteps {
  bool Write(int fd, std::string_view text) override {
    SaveSteps::Write(fd, text.substr(0, text.size() / 2));
    ::raise(SIGKILL);
    return false;
  }
};

TEST_F(FilesTest, SaveKilledWhileWritingLeavesTheOldFileAlone) {
  const auto target = Write("list.frq", "* old\r\n");
  app.Store.Channels[5].Freq = 100000;
  const pid_t child = ::fork();
  if (child == 0) {
    DyingSteps steps;
    SaveFrequencyFile(app, target, steps);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Read(target), "* old\r\n");
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"list.frq"});
}

}  // namespace
}  // namespace sv::testing
