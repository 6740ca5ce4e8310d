// The --link path: made beside folders that do not exist yet, refused over a file that is no link.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "radiosim/pty.h"
#include "scratch_dir.h"

namespace sv::radiosim {
namespace {

namespace fs = std::filesystem;

TEST(MakeLinkTest, MakesMissingFoldersAndRefusesWhatItMustNot) {
  const sv::testing::ScratchDir scratch("radiosim-link");
  const fs::path root = scratch.path();
  std::ofstream(root / "plain") << "x";
  struct Case {
    fs::path link;
    bool made;
    const char* error;  // the start of the error text when refused
  };
  const Case cases[] = {
      {root / "com1", true, ""},
      {root / "config" / "sorvanta" / "com1", true, ""},
      {root / "config" / "sorvanta" / "com1", true, ""},  // replaces its own link
      {root / "plain", false, ""},
      {root / "plain" / "sub" / "com1", false, "cannot create the folder "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link.string());
    std::string error;
    EXPECT_EQ(MakeLink("/dev/null", c.link.string(), error), c.made) << error;
    if (c.made) {
      EXPECT_TRUE(fs::is_symlink(c.link));
      EXPECT_EQ(fs::read_symlink(c.link), "/dev/null");
    } else {
      EXPECT_TRUE(error.starts_with(c.error)) << error;
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace sv::radiosim
