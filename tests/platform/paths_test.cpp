#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

using sv::testing::ScratchDir;

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

struct IniPathCase {
  const char* xdg;
  const char* home;
  const char* expected;
};

TEST(DefaultIniPath, XdgConfigHomeThenHomeThenCurrentFolder) {
  const IniPathCase cases[] = {
      {"/xdg", "/home/u", "/xdg/sorvanta/SORVANTA.INI"},
      {"/xdg", nullptr, "/xdg/sorvanta/SORVANTA.INI"},
      {nullptr, "/home/u", "/home/u/.config/sorvanta/SORVANTA.INI"},
      {"", "/home/u", "/home/u/.config/sorvanta/SORVANTA.INI"},
      {"relative/cfg", "/home/u", "/home/u/.config/sorvanta/SORVANTA.INI"},
      {nullptr, nullptr, "SORVANTA.INI"},
      {"", "", "SORVANTA.INI"},
  };
  for (const IniPathCase& c : cases) {
    EXPECT_EQ(DefaultIniPath(c.xdg, c.home), fs::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
  }
}

TEST(DefaultHitLogPath, XdgStateHomeThenHome) {
  const IniPathCase cases[] = {
      {"/state", "/home/u", "/state/sorvanta/hits.csv"},
      {nullptr, "/home/u", "/home/u/.local/state/sorvanta/hits.csv"},
      {"", "/home/u", "/home/u/.local/state/sorvanta/hits.csv"},
      {"relative/state", "/home/u", "/home/u/.local/state/sorvanta/hits.csv"},
      {nullptr, nullptr, ""},
  };
  for (const IniPathCase& c : cases) {
    EXPECT_EQ(DefaultHitLogPath(c.xdg, c.home), fs::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
  }
}

class ResolveFileNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Touch(root() / "radio.dbf");
    Touch(root() / "Data" / "Scan.frq");
    Touch(root() / "Data" / "Sub" / "x.FRQ");
  }
  const fs::path& root() const { return folder_.path(); }

 private:
  ScratchDir folder_;
};

struct ResolveCase {
  const char* name;
  const char* expected;  // relative to the base folder
};

TEST_F(ResolveFileNameTest, MatchesComponentsWithoutRegardToCase) {
  const ResolveCase cases[] = {
      {"radio.dbf", "radio.dbf"},
      {"RADIO.DBF", "radio.dbf"},
      {"Radio.Dbf", "radio.dbf"},
      {"DATA\\SCAN.FRQ", "Data/Scan.frq"},
      {"data/sub/X.frq", "Data/Sub/x.FRQ"},
      {"DATA\\SUB\\X.FRQ", "Data/Sub/x.FRQ"},
      {"Data\\Scan.frq", "Data/Scan.frq"},
      {"DATA\\..\\RADIO.DBF", "Data/../radio.dbf"},
      {".\\RADIO.DBF", "./radio.dbf"},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(ResolveFileName(c.name, root()), root() / c.expected) << c.name;
  }
}

TEST_F(ResolveFileNameTest, NewNamesKeepTheirSpellingInTheFoldersThatExist) {
  const ResolveCase cases[] = {
      {"NEW.FRQ", "NEW.FRQ"},
      {"DATA\\NEW.FRQ", "Data/NEW.FRQ"},
      {"DATA\\NOSUB\\NEW.FRQ", "Data/NOSUB/NEW.FRQ"},
      // Once a folder is missing nothing below it can exist: the rest stays as given.
      {"NOWHERE\\RADIO.DBF", "NOWHERE/RADIO.DBF"},
      // A file is not a folder to look into.
      {"RADIO.DBF\\X", "radio.dbf/X"},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(ResolveFileName(c.name, root()), root() / c.expected) << c.name;
  }
}

TEST_F(ResolveFileNameTest, AbsoluteNamesIgnoreTheBase) {
  const std::string name = (root() / "DATA" / "SCAN.FRQ").string();
  ScratchDir otherBase;
  EXPECT_EQ(ResolveFileName(name, otherBase.path()), root() / "Data" / "Scan.frq");

  std::string windowsStyle = root().string() + "\\DATA\\SUB\\X.FRQ";
  EXPECT_EQ(ResolveFileName(windowsStyle, otherBase.path()), root() / "Data" / "Sub" / "x.FRQ");
}

TEST_F(ResolveFileNameTest, AnExactMatchWinsOverOtherSpellings) {
  Touch(root() / "dup.txt");
  Touch(root() / "DUP.TXT");
  EXPECT_EQ(ResolveFileName("dup.txt", root()), root() / "dup.txt");
  EXPECT_EQ(ResolveFileName("DUP.TXT", root()), root() / "DUP.TXT");
  // With no exact match the choice is the same on every run: the first name in sorted order.
  EXPECT_EQ(ResolveFileName("Dup.Txt", root()), root() / "DUP.TXT");
}

TEST(ResolveFileName, WithoutABaseTheResultStaysRelative) {
  EXPECT_EQ(ResolveFileName("NO_SUCH_SORVANTA_FOLDER\\NEW.FRQ"),
            fs::path("NO_SUCH_SORVANTA_FOLDER/NEW.FRQ"));
  EXPECT_EQ(ResolveFileName(""), fs::path());
}

class ComPortDeviceTest : public ::testing::Test {
 protected:
  fs::path ini() const { return config_.path() / "SORVANTA.INI"; }
  const fs::path& configDir() const { return config_.path(); }
  const fs::path& dev() const { return dev_.path(); }

 private:
  ScratchDir config_;
  ScratchDir dev_;
};

TEST_F(ComPortDeviceTest, SerialPortWhenNothingElseExists) {
  EXPECT_EQ(ComPortDevice(1, ini(), dev()), dev() / "ttyS0");
  EXPECT_EQ(ComPortDevice(4, ini(), dev()), dev() / "ttyS3");
}

TEST_F(ComPortDeviceTest, UsbAdapterBeforeSerialPort) {
  Touch(dev() / "ttyUSB0");
  Touch(dev() / "ttyS1");
  EXPECT_EQ(ComPortDevice(1, ini(), dev()), dev() / "ttyUSB0");
  EXPECT_EQ(ComPortDevice(2, ini(), dev()), dev() / "ttyS1");
}

TEST_F(ComPortDeviceTest, LinkBesideTheConfigurationComesFirst) {
  Touch(dev() / "ttyUSB1");
  Touch(dev() / "pts7");
  fs::create_symlink(dev() / "pts7", configDir() / "com2");
  EXPECT_EQ(ComPortDevice(2, ini(), dev()), configDir() / "com2");
  EXPECT_EQ(ComPortDevice(1, ini(), dev()), dev() / "ttyS0");
}

TEST_F(ComPortDeviceTest, DanglingLinkIsStillTheChoice) {
  // The simulator is not running: the open must fail on the link, not reach another port.
  Touch(dev() / "ttyUSB0");
  fs::create_symlink(dev() / "gone", configDir() / "com1");
  EXPECT_EQ(ComPortDevice(1, ini(), dev()), configDir() / "com1");
}

TEST_F(ComPortDeviceTest, OnlyTheLowerCaseLinkCounts) {
  Touch(dev() / "pts3");
  fs::create_symlink(dev() / "pts3", configDir() / "COM3");
  EXPECT_EQ(ComPortDevice(3, ini(), dev()), dev() / "ttyS2");
}

TEST_F(ComPortDeviceTest, NoDeviceBelowPortOne) {
  EXPECT_EQ(ComPortDevice(0, ini(), dev()), fs::path());
  EXPECT_EQ(ComPortDevice(-1, ini(), dev()), fs::path());
}

// The installed tree (prefix/bin beside prefix/share/sorvanta) and the build tree (build/src/qt
// two levels below build/share/sorvanta) side by side in one scratch folder.
TEST(FindBesideProgram, InstallFolderFirstThenBuildTreeThenNothing) {
  ScratchDir root;
  const fs::path bin = root.path() / "prefix" / "bin";
  const fs::path build = root.path() / "build" / "src" / "qt";
  fs::create_directories(bin);
  fs::create_directories(build);
  const std::vector<fs::path> folders = {"../share/sorvanta", "../../share/sorvanta"};

  EXPECT_EQ(FindBesideProgram("Sorvanta.dbf", folders, bin), fs::path());
  Touch(root.path() / "build" / "share" / "sorvanta" / "Sorvanta.dbf");
  EXPECT_EQ(FindBesideProgram("Sorvanta.dbf", folders, build), root.path() / "build" / "share" / "sorvanta" / "Sorvanta.dbf");
  EXPECT_EQ(FindBesideProgram("Sorvanta.dbf", folders, bin), fs::path());

  Touch(root.path() / "prefix" / "share" / "sorvanta" / "Sorvanta.dbf");
  EXPECT_EQ(FindBesideProgram("Sorvanta.dbf", folders, bin), root.path() / "prefix" / "share" / "sorvanta" / "Sorvanta.dbf");
  // A folder of that name is no database.
  fs::create_directories(root.path() / "prefix" / "share" / "sorvanta" / "Other.dbf");
  EXPECT_EQ(FindBesideProgram("Other.dbf", folders, bin), fs::path());
  // Without the program's folder only absolute folders are looked at.
  EXPECT_EQ(FindBesideProgram("Sorvanta.dbf", folders, fs::path()), fs::path());
  EXPECT_EQ(FindBesideProgram("Sorvanta.dbf", {root.path() / "prefix" / "share" / "sorvanta"}, fs::path()),
            root.path() / "prefix" / "share" / "sorvanta" / "Sorvanta.dbf");
}

TEST(ProgramDir, IsTheFolderOfTheRunningTest) {
  const fs::path dir = ProgramDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(fs::exists(dir / "test_platform"));
}

}  // namespace
}  // namespace sv
