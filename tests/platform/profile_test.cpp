#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "scratch_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
 protected:

  const fs::path& folder() const { return folder_; }
  fs::path ini() const { return folder_ / "SORVANTA.INI"; }

  static void Write(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Names in the folder other than the configuration: left-over temporary files.
  std::vector<std::string> Strays() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name != "SORVANTA.INI") names.push_back(name);
    }
    return names;
  }

 private:
  sv::testing::ScratchDir scratch_{"sv-profile"};
  fs::path folder_ = scratch_.path();
};

std::string WithEnding(const std::string& lfText, const std::string& ending) {
  return std::regex_replace(lfText, std::regex("\n"), ending);
}

const std::string kSample =
    "Orphan=1\n"
    "; Sorvanta settings\n"
    "[Radio0]\n"
    "NAME=  My Radio   \n"
    "BAUD=3\n"
    "Empty=\n"
    "Blank=   \n"
    "Garbage=abc\n"
    "Neg=-5\n"
    "Plus=+7\n"
    "Trail=12abc\n"
    "  Spaced  =  42  \n"
    "\tTabbed\t=\t9\t\n"
    "Quoted=\"17\"\n"
    "Huge=99999999999\n"
    "HugeNeg=-99999999999\n"
    "IntMax=2147483647\n"
    "IntMin=-2147483648\n"
    "Dec=12.9\n"
    ";BAUD=5\n"
    "NoEquals\n"
    "Long=0123456789ABCDEFGHIJKLMN\n"
    "DQ=\"quoted text\"\n"
    "SQ='single'\n"
    "Mixed=\"mismatch'\n"
    "Lone=\"\n"
    "Inner=\"a\" and \"b\"\n"
    "PadQ=  \"  padded  \"  \n"
    "Eq=b=c\n"
    "Semi=x ; not a comment\n"
    "\n"
    "[ globals ]\n"
    "USESTD=1\n"
    "BAUD=8\n"
    "[Other\n"
    "Key=5\n"
    "[radio0]\n"
    "Second=22\n"
    "BAUD=4\n";

struct IntCase {
  const char* section;
  const char* key;
  int expected;
};

TEST_F(ProfileTest, ReadIntFromLfAndCrLfFiles) {
  const IntCase cases[] = {
      {"Radio0", "BAUD", 3},
      {"RADIO0", "baud", 3},             // names without regard to case
      {"Radio0", "Missing", -99},        // missing key: the default
      {"NoSection", "BAUD", -99},        // missing section: the default
      {"Radio0", "Orphan", -99},         // a key before any section belongs to none
      {"Radio0", "Empty", 0},            // present without a number: 0, not the default
      {"Radio0", "Blank", 0},
      {"Radio0", "Garbage", 0},
      {"Radio0", "NoEquals", -99},       // a line without '=' is no key
      {"Radio0", ";BAUD", -99},          // a comment is no key
      {"Radio0", "Neg", -5},
      {"Radio0", "Plus", 7},
      {"Radio0", "Trail", 12},
      {"Radio0", "Dec", 12},             // digits only, no rounding
      {"Radio0", "Spaced", 42},
      {"Radio0", "Tabbed", 9},
      {"Radio0", "Quoted", 17},
      {"Radio0", "Huge", INT_MAX},       // held at the end of the range, not wrapped
      {"Radio0", "HugeNeg", INT_MIN},
      {"Radio0", "IntMax", INT_MAX},
      {"Radio0", "IntMin", INT_MIN},
      {"GLOBALS", "usestd", 1},          // "[ globals ]": blanks around the name dropped
      {"globals", "BAUD", 8},            // each section sees its own keys
      {"Other", "Key", 5},               // a header missing its ']'
      {"Radio0", "Second", 22},          // a repeated section is looked into as well...
      {"radio0", "Baud", 3},             // ...after the first one, whose value wins
  };
  for (const std::string ending : {"\n", "\r\n"}) {
    Write(ini(), WithEnding(kSample, ending));
    for (const IntCase& c : cases) {
      EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, -99, ini()), c.expected)
          << c.section << "." << c.key << (ending == "\n" ? " (LF)" : " (CR LF)");
    }
  }
}

TEST_F(ProfileTest, ReadIntWithoutAFile) {
  EXPECT_EQ(GetPrivateProfileInt("Radio0", "BAUD", 7, ini()), 7);
  EXPECT_EQ(GetPrivateProfileInt("Radio0", "BAUD", -3, folder() / "no" / "such.ini"), -3);
  // A folder in place of the file reads as no file.
  EXPECT_EQ(GetPrivateProfileInt("Radio0", "BAUD", 4, folder()), 4);
}

struct StringCase {
  const char* key;
  const char* defaultValue;
  std::size_t bufferSize;
  const char* expected;
};

TEST_F(ProfileTest, ReadStringFromLfAndCrLfFiles) {
  const StringCase cases[] = {
      {"NAME", "x", 20, "My Radio"},                 // blanks around the value dropped
      {"name", "x", 20, "My Radio"},
      {"Missing", "Radio3", 20, "Radio3"},
      {"Missing", "dflt   ", 20, "dflt"},            // trailing blanks of a default dropped
      {"Missing", "  dflt", 20, "  dflt"},           // leading ones kept
      {"Missing", "   ", 20, ""},
      {"Missing", "", 20, ""},
      {"Long", "x", 20, "0123456789ABCDEFGHI"},      // cut to bufferSize - 1
      {"Long", "x", 120, "0123456789ABCDEFGHIJKLMN"},
      {"Long", "x", 25, "0123456789ABCDEFGHIJKLMN"},  // exactly fits with its terminator
      {"Long", "x", 24, "0123456789ABCDEFGHIJKLM"},
      {"Missing", "0123456789ABCDEFGHIJKLMN", 20, "0123456789ABCDEFGHI"},
      {"Long", "x", 1, ""},
      {"Long", "x", 0, ""},
      {"Missing", "default", 0, ""},
      {"Empty", "x", 20, ""},                        // present and empty: not the default
      {"DQ", "x", 20, "quoted text"},
      {"DQ", "x", 7, "quoted"},                      // quotes go before the cut
      {"SQ", "x", 20, "single"},
      {"Mixed", "x", 20, "\"mismatch'"},
      {"Lone", "x", 20, "\""},
      {"Inner", "x", 20, "a\" and \"b"},              // only the outermost characters count
      {"PadQ", "x", 20, "  padded  "},               // blanks inside the quotes stay
      {"Eq", "x", 20, "b=c"},                        // the first '=' ends the key
      {"Semi", "x", 30, "x ; not a comment"},
      {"Quoted", "x", 20, "17"},
  };
  for (const std::string ending : {"\n", "\r\n"}) {
    Write(ini(), WithEnding(kSample, ending));
    for (const StringCase& c : cases) {
      EXPECT_EQ(GetPrivateProfileString("Radio0", c.key, c.defaultValue, c.bufferSize, ini()),
                c.expected)
          << c.key << " buffer " << c.bufferSize << (ending == "\n" ? " (LF)" : " (CR LF)");
    }
  }
}

TEST_F(ProfileTest, ReadStringWithoutAFileGivesTheDefault) {
  EXPECT_EQ(GetPrivateProfileString("Radio3", "MAXFREQ", "Radio3", 20, ini()), "Radio3");
  EXPECT_EQ(GetPrivateProfileString("GLOBALS", "DBFILE", "Sorvanta.dbf", 120, ini()), "Sorvanta.dbf");
}

TEST_F(ProfileTest, ByteOrderMarkIsNotPartOfTheFirstHeader) {
  Write(ini(), "\xEF\xBB\xBF[A]\nx=1\n");
  EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, ini()), 1);
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", ini()));
  EXPECT_EQ(Read(ini()), "\xEF\xBB\xBF[A]\nx=1\ny=2\n");
}

TEST_F(ProfileTest, WriteCreatesFileFoldersAndSections) {
  const fs::path file = folder() / "new" / "deeper" / "SORVANTA.INI";
  ASSERT_TRUE(WritePrivateProfileString("Radio0", "NAME", "Kenwood", file));
  EXPECT_EQ(Read(file), "[Radio0]\nNAME=Kenwood\n");
  ASSERT_TRUE(WritePrivateProfileString("Radio0", "BAUD", "3", file));
  ASSERT_TRUE(WritePrivateProfileString("GLOBALS", "RSMTIME", "10", file));
  ASSERT_TRUE(WritePrivateProfileString("radio0", "name", "AOR", file));
  EXPECT_EQ(Read(file), "[Radio0]\nNAME=AOR\nBAUD=3\n[GLOBALS]\nRSMTIME=10\n");
  EXPECT_EQ(GetPrivateProfileInt("GLOBALS", "RSMTIME", 0, file), 10);
}

TEST_F(ProfileTest, WriteReplacesInPlaceAndKeepsEverythingElse) {
  const std::string before =
      "; Sorvanta settings\n"
      "[Radio0]\n"
      "  name = Old Name\n"
      "; keep me\n"
      "BAUD=3\n"
      "Unknown=stay\n"
      "\n"
      "[GLOBALS]\n"
      "RSMTIME=10\n";
  Write(ini(), before);
  ASSERT_TRUE(WritePrivateProfileString("RADIO0", "NAME", "New", ini()));
  ASSERT_TRUE(WritePrivateProfileString("Radio0", "FLOW", "1", ini()));
  ASSERT_TRUE(WritePrivateProfileString("GLOBALS", "RSMTIME", "20", ini()));
  ASSERT_TRUE(WritePrivateProfileString("GLOBALS", "SPEED", "0", ini()));
  EXPECT_EQ(Read(ini()),
            "; Sorvanta settings\n"
            "[Radio0]\n"
            "  name=New\n"      // the file's own spelling and indent
            "; keep me\n"
            "BAUD=3\n"
            "Unknown=stay\n"
            "FLOW=1\n"          // after the section's last line, before the blank one
            "\n"
            "[GLOBALS]\n"
            "RSMTIME=20\n"
            "SPEED=0\n");
}

TEST_F(ProfileTest, ManyKeysInOneReplacementGiveWhatSingleWritesGive) {
  const std::string before = "; mine\n[Radio0]\nBAUD=3\nUnknown=stay\n\n[GLOBALS]\nRSMTIME=10\n";
  const std::vector<ProfileEntry> entries = {{"Radio0", "NAME", "New"},
                                             {"Radio0", "BAUD", "4"},
                                             {"Radio1", "NAME", "Second"},
                                             {"GLOBALS", "RSMTIME", "20"},
                                             {"GLOBALS", "SPEED", "0"}};
  Write(ini(), before);
  for (const auto& e : entries) ASSERT_TRUE(WritePrivateProfileString(e.section, e.key, e.value, ini()));
  const std::string oneByOne = Read(ini());

  Write(ini(), before);
  ASSERT_TRUE(WritePrivateProfileStrings(entries, ini()));
  EXPECT_EQ(Read(ini()), oneByOne);
  EXPECT_TRUE(Strays().empty());
}

TEST_F(ProfileTest, ManyKeysLeaveOutABadEntryAndSayNo) {
  EXPECT_FALSE(WritePrivateProfileStrings({{"S", "A", "1"}, {"S", "B=C", "2"}, {"S", "D", "3"}}, ini()));
  EXPECT_EQ(Read(ini()), "[S]\nA=1\nD=3\n");
  EXPECT_FALSE(WritePrivateProfileStrings({{"S", "", "1"}}, folder() / "other.ini"));
  EXPECT_FALSE(fs::exists(folder() / "other.ini"));
}

TEST_F(ProfileTest, WriteIntoAnEmptySectionAndARepeatedOne) {
  Write(ini(), "[A]\n\n[B]\nx=1\n[a]\ny=2\n");
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "3", ini()));  // found in the second [a]
  ASSERT_TRUE(WritePrivateProfileString("A", "z", "4", ini()));  // new keys go to the first
  EXPECT_EQ(Read(ini()), "[A]\nz=4\n\n[B]\nx=1\n[a]\ny=3\n");
}

TEST_F(ProfileTest, WriteKeepsTheFilesLineEndings) {
  Write(ini(), "[A]\r\nx=1\r\n; note\r\n");
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", ini()));
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "3", ini()));
  ASSERT_TRUE(WritePrivateProfileString("B", "z", "4", ini()));
  EXPECT_EQ(Read(ini()), "[A]\r\nx=2\r\n; note\r\ny=3\r\n[B]\r\nz=4\r\n");
}

TEST_F(ProfileTest, WriteAfterALastLineWithoutEnding) {
  Write(ini(), "[A]\nx=1");
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", ini()));
  EXPECT_EQ(Read(ini()), "[A]\nx=1\ny=2\n");
  Write(ini(), "[A]\nx=1");
  ASSERT_TRUE(WritePrivateProfileString("B", "z", "3", ini()));
  EXPECT_EQ(Read(ini()), "[A]\nx=1\n[B]\nz=3\n");
  Write(ini(), "[A]\nx=1");
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "5", ini()));
  EXPECT_EQ(Read(ini()), "[A]\nx=5");
}

TEST_F(ProfileTest, ValueIsWrittenAsGivenAndReadBackTrimmed) {
  // A seven-letter radio name is held padded to twenty characters.
  const std::string padded = "Kenwood" + std::string(13, ' ');
  ASSERT_TRUE(WritePrivateProfileString("Radio1", "NAME", padded, ini()));
  EXPECT_EQ(Read(ini()), "[Radio1]\nNAME=" + padded + "\n");
  EXPECT_EQ(GetPrivateProfileString("Radio1", "NAME", "Radio1", 20, ini()), "Kenwood");
}

struct BadWrite {
  const char* label;
  std::string section;
  std::string key;
  std::string value;
};

TEST_F(ProfileTest, WriteRefusesTextThatWouldBreakTheLayout) {
  const BadWrite cases[] = {
      {"line feed in value", "A", "x", "1\n[Evil]"},
      {"carriage return in value", "A", "x", "1\r"},
      {"line feed in key", "A", "x\ny", "1"},
      {"line feed in section", "A\nB", "x", "1"},
      {"'=' in key", "A", "x=y", "1"},
      {"']' in section", "A]", "x", "1"},
      {"empty key", "A", "", "1"},
      {"blank key", "A", "  ", "1"},
      {"empty section", "", "x", "1"},
      {"key read as comment", "A", ";x", "1"},
      {"key read as header", "A", "[x", "1"},
  };
  const std::string before = "[A]\nx=0\n";
  Write(ini(), before);
  for (const BadWrite& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, ini())) << c.label;
    EXPECT_EQ(Read(ini()), before) << c.label;
  }
  EXPECT_TRUE(Strays().empty());
}

TEST_F(ProfileTest, WriteFailsWhenTheFolderCannotBeMade) {
  Write(folder() / "plain", "not a folder");
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", folder() / "plain" / "SORVANTA.INI"));
  EXPECT_EQ(Read(folder() / "plain"), "not a folder");
}

TEST_F(ProfileTest, WriteFailsWhenTheFileIsAFolder) {
  fs::create_directory(ini());
  Write(ini() / "inside", "kept");
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", ini()));
  EXPECT_TRUE(fs::is_directory(ini()));
  EXPECT_EQ(Read(ini() / "inside"), "kept");
}

// Runs in a child process of a death test, as the limit holds for the whole process. Returns the
// exit status: 0 when the write reported its failure.
int WriteUnderFileSizeLimit(const fs::path& file) {
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
  const rlimit limit{64, 64};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  return WritePrivateProfileString("A", "KEY7", "changed", file) ? 1 : 0;
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFileWhole) {
  // Big enough that the new text cannot be written under the file size limit set below.
  std::string before = "[A]\n";
  for (int i = 0; i < 50; ++i) before += "KEY" + std::to_string(i) + "=value\n";
  Write(ini(), before);
  EXPECT_EXIT(std::_Exit(WriteUnderFileSizeLimit(ini())), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Read(ini()), before);
  EXPECT_TRUE(Strays().empty());
}

TEST_F(ProfileTest, WriteLeavesNoTemporaryFiles) {
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "1", ini()));
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", ini()));
  EXPECT_TRUE(Strays().empty());
}

TEST_F(ProfileTest, WriteKeepsPermissions) {
  Write(ini(), "[A]\nx=1\n");
  fs::permissions(ini(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", ini()));
  EXPECT_EQ(fs::status(ini()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ProfileTest, WriteThroughASymbolicLinkChangesItsTarget) {
  const fs::path real = folder() / "real" / "settings.ini";
  fs::create_directories(real.parent_path());
  Write(real, "[A]\nx=1\n");
  fs::create_symlink(fs::path("real") / "settings.ini", ini());  // relative, as users make them
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", ini()));
  EXPECT_TRUE(fs::is_symlink(ini()));
  EXPECT_EQ(Read(real), "[A]\nx=2\n");

  // A link whose file does not exist yet: the file is created where it points.
  const fs::path pending = folder() / "pending.ini";
  fs::create_symlink("later.ini", pending);
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "3", pending));
  EXPECT_TRUE(fs::is_symlink(pending));
  EXPECT_EQ(Read(folder() / "later.ini"), "[A]\ny=3\n");
}

TEST_F(ProfileTest, WriteRefusesAReadOnlyFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Write(ini(), "[A]\nx=1\n");
  fs::permissions(ini(), fs::perms::owner_read);
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", ini()));
  EXPECT_EQ(Read(ini()), "[A]\nx=1\n");
}

}  // namespace
}  // namespace sv
