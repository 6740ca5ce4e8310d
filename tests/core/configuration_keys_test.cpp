/*
 * Checks the table rows that tie a configuration key to a variable, using a made-up section with
 * at least one key for each kind of rule. ReadKeys carries values from the file through the rows
 * into the bound fields, and KeyEntries goes the other way, from fields to text. The fixture
 * writes a small file and reads it into a fresh PartSettings for each value tried. The last test
 * hands the same rows to a whole App and follows them through its reading and writing of the
 * configuration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/app.h"
#include "core/configuration_keys.h"
#include "platform/profile.h"
#include "scratch_dir.h"
#include "test_host.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// The settings of a part of the program with a section of its own.
struct PartSettings {
  // The starting values differ from the defaults in PartKeys, so a field that the read passes over
  // shows up in the checks.
  std::int32_t Count = -5;
  std::int16_t Level = -5;
  std::uint8_t Ticked = 7;
  std::int16_t On = 7;
  std::uint8_t Memory = 7;
  std::int32_t Freq = -5;
  std::string Name = "unset";
};

// The rows refer to the fields of `p` and do not hold values of their own, so `p` has to outlive
// them.
std::vector<ConfigKey> PartKeys(PartSettings& p) {
  using enum KeyRule;
  // After the rule come the default, the lowest and the highest value. InRange replaces a value
  // outside by the default, Clamped takes the nearest bound, Switch turns a value other than 0
  // into the highest, and Flag turns it into kTrue.
  return {
      IntKey("Part", "COUNT", InRange, 10, 1, 1000, BindInt(p.Count)),
      IntKey("Part", "LEVEL", Clamped, 3, 0, 100, BindInt(p.Level)),
      IntKey("Part", "TICKED", Switch, 0, 0, 1, BindInt(p.Ticked)),
      IntKey("Part", "ON", Flag, 0, 0, 0, BindInt(p.On)),
      IntKey("Part", "MEMORY", Switch, 0, 0, 255, BindInt(p.Memory)),
      NumberKey("Part", "FREQ", "Part", BindInt(p.Freq)),
      TextKey("Part", "NAME", "none", 8, BindText(p.Name)),
  };
}

struct ConfigurationKeysTest : ::testing::Test {
  sv::testing::ScratchDir scratch{"sv-config-keys"};
  fs::path ini = scratch.path() / "SORVANTA.INI";

  void WriteIni(const std::string& text) { std::ofstream(ini, std::ios::binary) << text; }
  std::string ReadIni() const {
    std::ifstream in(ini, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Rewrites the file and starts from a new PartSettings each time, so no case sees the values of
  // the one before.
  PartSettings Read(const std::string& lines) {
    WriteIni("[Part]\n" + lines);
    PartSettings p;
    ReadKeys(ProfileSnapshot(ini), PartKeys(p));
    return p;
  }
};

TEST_F(ConfigurationKeysTest, MissingKeysGiveTheirDefaults) {
  const PartSettings p = Read("");
  EXPECT_EQ(p.Count, 10);
  EXPECT_EQ(p.Level, 3);
  EXPECT_EQ(p.Ticked, 0);
  EXPECT_EQ(p.On, kFalse);
  EXPECT_EQ(p.Memory, 0);
  EXPECT_EQ(p.Freq, 0);  // the default text holds no number
  EXPECT_EQ(p.Name, "none");
}

TEST_F(ConfigurationKeysTest, EachRuleBringsAValueIntoItsRange) {
  struct IntCase {
    const char* line;
    // Returning long long lets one table hold fields of different widths.
    std::function<long long(const PartSettings&)> field;
    long long expected;
  };
  const auto count = [](const PartSettings& p) { return p.Count; };
  const auto level = [](const PartSettings& p) { return p.Level; };
  const auto ticked = [](const PartSettings& p) { return p.Ticked; };
  const auto on = [](const PartSettings& p) { return p.On; };
  const auto memory = [](const PartSettings& p) { return p.Memory; };
  const auto freq = [](const PartSettings& p) { return p.Freq; };
  // COUNT=1001 is past 1000 and gives the default 10, while LEVEL=101 stops at 100. MEMORY=1
  // becomes 255. A half goes to the even neighbour: 1300.5 gives 1300 and 1301.5 gives 1302.
  // Leading blanks and trailing letters around a number are passed over.
  const IntCase cases[] = {
      {"COUNT=1000", count, 1000}, {"COUNT=1001", count, 10},   {"COUNT=0", count, 10},      {"COUNT=x", count, 10},
      {"LEVEL=101", level, 100},   {"LEVEL=-4", level, 0},      {"LEVEL=55", level, 55},     {"TICKED=9", ticked, 1},
      {"TICKED=0", ticked, 0},     {"ON=3", on, kTrue},         {"ON=0", on, kFalse},        {"MEMORY=1", memory, 255},
      {"MEMORY=0", memory, 0},     {"FREQ=1300.5", freq, 1300}, {"FREQ=1301.5", freq, 1302}, {"FREQ= 12abc", freq, 12},
  };
  for (const IntCase& c : cases) EXPECT_EQ(c.field(Read(std::string(c.line) + "\n")), c.expected) << c.line;
  EXPECT_EQ(Read("NAME=a long name\n").Name, "a long ");  // a buffer of 8 holds 7
}

TEST_F(ConfigurationKeysTest, EntriesAreTheFieldsAsTheFileHoldsThem) {
  // Level keeps its -5, and the expected LEVEL=-5 shows that entries give a field as it stands,
  // without applying its range.
  PartSettings p;
  p.Count = 12;
  p.On = kTrue;
  p.Memory = 255;
  p.Ticked = 1;
  p.Freq = 14652000;
  p.Name = "two\r\nlines";
  std::vector<std::string> lines;
  for (const ProfileEntry& e : KeyEntries(PartKeys(p))) lines.push_back(e.section + "/" + e.key + "=" + e.value);
  EXPECT_EQ(lines, (std::vector<std::string>{"Part/COUNT=12", "Part/LEVEL=-5", "Part/TICKED=1", "Part/ON=1",
                                             "Part/MEMORY=255", "Part/FREQ=14652000", "Part/NAME=twolines"}));
}

// A part's section joins the file after GLOBALS; every byte of the program's own keys stays.
TEST_F(ConfigurationKeysTest, APartsSectionIsReadAndWrittenAfterThePrograms) {
  TestHost host;
  std::string without;
  {
    // The first App knows nothing of the part; its output is the reference for the bytes that must
    // not change.
    App app{host};
    app.IniPath = ini;
    app.ReadConfiguration();
    app.WriteConfiguration();
    without = ReadIni();
  }
  // The second App has to start without a file too, or the comparison would be between different
  // beginnings.
  fs::remove(ini);
  PartSettings part;
  {
    App app{host};
    app.IniPath = ini;
    // The callback binds to `part`, which is declared outside the block and so outlives this App.
    app.AddConfigurationKeys([&part] { return PartKeys(part); });
    app.ReadConfiguration();
    EXPECT_EQ(part.Count, 10);
    EXPECT_EQ(part.Name, "none");
    part.Count = 77;
    part.Name = "mine";
    app.WriteConfiguration();
    EXPECT_FALSE(app.ConfigurationWriteFailed);
  }
  const std::string with = ReadIni();
  ASSERT_TRUE(with.starts_with(without)) << with;
  // Beyond the reference there is only the new section, its keys in the order of the rows: the two
  // changed fields and the defaults of the others.
  EXPECT_EQ(with.substr(without.size()), "[Part]\nCOUNT=77\nLEVEL=3\nTICKED=0\nON=0\nMEMORY=0\nFREQ=0\nNAME=mine\n");

  // A new struct and a new App, so the values can only come from the file.
  PartSettings again;
  App app{host};
  app.IniPath = ini;
  app.AddConfigurationKeys([&again] { return PartKeys(again); });
  app.ReadConfiguration();
  EXPECT_EQ(again.Count, 77);
  EXPECT_EQ(again.Name, "mine");
}

}  // namespace
}  // namespace sv
