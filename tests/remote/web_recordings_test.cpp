// A recording's name leads to a file inside the recordings folder, or to nothing.

#include "remote/web_recordings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scratch_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

TEST(WebRecordings, NamesLeadOnlyInsideTheFolder) {
  testing::ScratchDir dir("sv-webrec");
  const fs::path folder = dir / "recordings";
  fs::create_directories(folder / "2027-01-03");
  std::ofstream(folder / "2027-01-03" / "hit-1.wav") << "RIFF";
  std::ofstream(folder / "top.wav") << "RIFF";
  std::ofstream(dir / "secret.txt") << "not a recording";
  fs::create_directories(dir / "recordings-old");
  std::ofstream(dir / "recordings-old" / "x.wav") << "RIFF";
  fs::create_symlink(dir / "secret.txt", folder / "out.wav");
  fs::create_symlink(dir / "recordings-old", folder / "sideways");
  fs::create_symlink(folder / "top.wav", folder / "in.wav");

  struct Case {
    std::string name;
    fs::path found;  // empty: refused
  };
  const Case cases[] = {
      {"top.wav", folder / "top.wav"},
      {"2027-01-03/hit-1.wav", folder / "2027-01-03" / "hit-1.wav"},
      {"in.wav", folder / "top.wav"},
      {"", {}},
      {"..", {}},
      {"../secret.txt", {}},
      {"2027-01-03/../top.wav", {}},
      {"2027-01-03/../../secret.txt", {}},
      {"./top.wav", {}},
      {(dir / "secret.txt").string(), {}},
      {(folder / "top.wav").string(), {}},
      {"/etc/passwd", {}},
      {"..\\secret.txt", {}},
      {std::string("top.wav\0x", 9), {}},
      {"out.wav", {}},
      {"sideways/x.wav", {}},
      {"2027-01-03", {}},
      {"missing.wav", {}},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto path = ServableRecording(folder, c.name, why);
    if (c.found.empty()) {
      EXPECT_FALSE(path) << c.name << " led to " << path.value_or("");
      EXPECT_NE(why, "") << c.name;
    } else {
      EXPECT_EQ(path, fs::canonical(c.found)) << c.name << ": " << why;
    }
  }
  std::string why;
  EXPECT_FALSE(ServableRecording(dir / "none", "top.wav", why));
  EXPECT_EQ(why, "no recordings folder");
}

}  // namespace
}  // namespace sv
