// Profiles that are damaged or not files at all, and names given with blanks around them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/profile.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

class ProfileLimitsTest : public ::testing::Test {
 protected:
  ProfileLimitsTest() {
    std::string pattern = (fs::temp_directory_path() / "sv-profile-limits-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
  }
  ~ProfileLimitsTest() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  fs::path ini() const { return folder_ / "SORVANTA.INI"; }
  static void Write(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder_;
};

// A configuration a few kilobytes long is normal; one beyond the bound is damaged: it is not
// read (defaults apply) and it is not replaced either, so nothing in it is lost.
TEST_F(ProfileLimitsTest, FileAboveTheBoundIsNeitherReadNorReplaced) {
  const std::string head = "[GLOBALS]\nRSMTIME=500\n;";
  std::string text = head + std::string(kMaxProfileBytes - head.size(), 'x');
  Write(ini(), text);
  EXPECT_EQ(GetPrivateProfileInt("GLOBALS", "RSMTIME", 7, ini()), 500);
  EXPECT_FALSE(ProfileSnapshot(ini()).TooLarge());

  Write(ini(), text + "\n");
  EXPECT_EQ(GetPrivateProfileInt("GLOBALS", "RSMTIME", 7, ini()), 7);
  EXPECT_TRUE(ProfileSnapshot(ini()).TooLarge());
  EXPECT_FALSE(WritePrivateProfileString("GLOBALS", "RSMTIME", "9", ini()));
  EXPECT_EQ(fs::file_size(ini()), text.size() + 1);
}

TEST_F(ProfileLimitsTest, FifoAndDeviceReadAsMissingAndAreNotWritten) {
  ASSERT_EQ(::mkfifo(ini().c_str(), 0600), 0);
  EXPECT_EQ(GetPrivateProfileInt("GLOBALS", "RSMTIME", 7, ini()), 7);
  EXPECT_EQ(GetPrivateProfileString("Radio0", "NAME", "Radio0", 20, ini()), "Radio0");
  EXPECT_FALSE(WritePrivateProfileString("GLOBALS", "RSMTIME", "9", ini()));
  EXPECT_EQ(GetPrivateProfileInt("GLOBALS", "RSMTIME", 7, "/dev/zero"), 7);
}

// A name is written without the blanks around it, so it must be found the same way.
TEST_F(ProfileLimitsTest, NamesWithBlanksAroundThemAreTheTrimmedNames) {
  Write(ini(), "[Radio0]\nBAUD=3\n");
  EXPECT_EQ(GetPrivateProfileInt(" Radio0 ", "\tBAUD ", 0, ini()), 3);
  EXPECT_EQ(GetPrivateProfileString(" radio0", " baud", "", 20, ini()), "3");

  ASSERT_TRUE(WritePrivateProfileString(" Radio0 ", " BAUD ", "5", ini()));
  EXPECT_EQ(Read(ini()), "[Radio0]\nBAUD=5\n");
  ASSERT_TRUE(WritePrivateProfileString(" NEW ", " KEY ", "1", ini()));
  ASSERT_TRUE(WritePrivateProfileString("NEW", "KEY", "2", ini()));
  EXPECT_EQ(Read(ini()), "[Radio0]\nBAUD=5\n[NEW]\nKEY=2\n");
}

// The snapshot keeps the rules of the look-ups one key at a time.
TEST_F(ProfileLimitsTest, SnapshotFindsWhatSingleLookUpsFind) {
  Write(ini(),
        "\xEF\xBB\xBF[A]\r\nX=1\r\nk = v1 \r\n[b]\nK=v2\n[ a ]\nK=v3\nY=\"q\"\n;Z=1\nnokey\n=empty\n[C\nW=4\nlast=no end");
  const ProfileSnapshot snapshot(ini());
  struct Case {
    const char* section;
    const char* key;
  };
  for (const Case c : {Case{"A", "X"}, Case{"a", "K"}, Case{"B", "k"}, Case{"A", "Y"}, Case{"A", "Z"},
                       Case{"A", "nokey"}, Case{"C", "W"}, Case{"c", "LAST"}, Case{"none", "X"}}) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(snapshot.GetString(c.section, c.key, "dflt", 120), GetPrivateProfileString(c.section, c.key, "dflt", 120, ini()));
    EXPECT_EQ(snapshot.GetInt(c.section, c.key, -9), GetPrivateProfileInt(c.section, c.key, -9, ini()));
  }
  EXPECT_EQ(snapshot.GetString("A", "K", "", 120), "v1");
  EXPECT_EQ(snapshot.GetString("A", "Y", "", 120), "q");
  EXPECT_EQ(snapshot.GetString("c", "last", "", 120), "no end");
}

}  // namespace
}  // namespace sv
