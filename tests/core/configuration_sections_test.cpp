// The sections of recording, alerts, MQTT and the web page as the one loop reads and writes them:
// files with keys missing, values out of range, repeated keys and sections, other sections and
// CR LF endings, read at start and written back at exit byte for byte as they always were.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/app.h"
#include "scratch_dir.h"
#include "test_host.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as it is, which the byte comparisons depend on.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file without the radio sections and GLOBALS, which every write adds.
std::string WithoutProgramSections(const std::string& text) {
  // A section header decides for all lines up to the next header; lines before the first header
  // are kept. getline removes only the LF, so a CR stays in the line and comes through unchanged.
  std::string kept;
  bool skip = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The prefix "[Radio" is left open to match the radio sections whatever their number.
    if (line.starts_with('[')) skip = line.starts_with("[Radio") || line.starts_with("[GLOBALS]");
    if (!skip) kept += line + "\n";
  }
  return kept;
}

// One configuration file with the settings expected from it and the text expected back.
struct SectionCase {
  const char* what;
  const char* file;
  // Runs twice in RunCase, on the original file and on the written one, so its checks must hold
  // for both.
  std::function<void(const App&)> read;  // what start-up makes of it
  const char* written;                   // the file after the exit's write, less the program's sections
};

// Reads, checks and writes the file, then does it all again with a new App on the result. The
// second round must give the same bytes: a write that kept adding or moving lines would fail
// there.
void RunCase(const SectionCase& c) {
  sv::testing::ScratchDir scratch("sv-config-sections");
  const fs::path ini = scratch.path() / "SORVANTA.INI";
  std::ofstream(ini, std::ios::binary) << c.file;
  TestHost host;
  {
    App app{host};
    app.IniPath = ini;
    app.ReadConfiguration();
    // Checked before the write, so these are the settings as read from the file.
    c.read(app);
    app.WriteConfiguration();
    EXPECT_FALSE(app.ConfigurationWriteFailed);
  }
  const std::string once = Slurp(ini);
  // Only the part's sections are compared here; the second round below compares the whole file.
  EXPECT_EQ(WithoutProgramSections(once), c.written);
  // What was written reads back as the same settings and writes the same bytes.
  App app{host};
  app.IniPath = ini;
  app.ReadConfiguration();
  c.read(app);
  app.WriteConfiguration();
  EXPECT_EQ(Slurp(ini), once);
}

TEST(ConfigurationSections, OddFilesReadAndWriteBackAsTheyAlwaysDid) {
  const SectionCase cases[] = {
      {"one recording key: the whole section is written, the key where it stood",
       "[Recording]\nFORMAT=flac\n",
       [](const App& a) {
         // A single known key is enough for the section to count as present. The write then adds
         // the missing keys after it.
         EXPECT_TRUE(a.Recording.inFile);
         EXPECT_EQ(a.Recording.format, RecordingFormat::Flac);
       },
       "[Recording]\nFORMAT=flac\nENABLED=0\nDEVICE=\nPREROLL_MS=2000\nPOSTROLL_MS=1000\nFOLDER=\nKEEP_DAYS=30\n"
       "KEEP_MIB=2048\nMAX_MINUTES=10\n"},
      {"recording values out of range read as their defaults",
       "[Recording]\nENABLED=2\nFORMAT=mp3\nPREROLL_MS=60001\nPOSTROLL_MS=-1\nKEEP_DAYS=0\nKEEP_MIB=99999999999\n"
       "MAX_MINUTES=1441\n",
       [](const App& a) {
         // 2 is neither 0 nor 1, so the default, off, applies instead of "anything but 0 is on".
         EXPECT_FALSE(a.Recording.enabled);
         EXPECT_EQ(a.Recording.format, RecordingFormat::Opus);
         // 60001 gives the default 2000 and not the nearest allowed value; the negative post-roll
         // and the 0 days below are treated the same way.
         EXPECT_EQ(a.Recording.prerollMs, 2000);
         EXPECT_EQ(a.Recording.postrollMs, 1000);
         EXPECT_EQ(a.Recording.keepDays, 30);
         // The number is brought to the 32-bit limit before the range is checked, which is why
         // 2048, the default, does not appear.
         EXPECT_EQ(a.Recording.keepMib, 2147483647);  // beyond 32 bits: the nearest, which is in range
         EXPECT_EQ(a.Recording.maxMinutes, 10);
       },
       "[Recording]\nENABLED=0\nFORMAT=opus\nPREROLL_MS=2000\nPOSTROLL_MS=1000\nKEEP_DAYS=30\nKEEP_MIB=2147483647\n"
       "MAX_MINUTES=10\nDEVICE=\nFOLDER=\n"},
      {"a recording section without its keys is not the section: nothing is added",
       "[Recording]\nBOGUS=1\n", [](const App& a) { EXPECT_FALSE(a.Recording.inFile); }, "[Recording]\nBOGUS=1\n"},
      {"alert values out of range; a rule beyond the count stays as it is",
       "[Alerts]\nCOUNT=1\nPROGRAM_LIMIT=3601\nRULE1_NAME=Fire\nRULE1_STRENGTH=256\nRULE1_TO=-1\nRULE1_AT_END=1\n"
       "RULE2_NAME=beyond the count\n",
       [](const App& a) {
         // ASSERT leaves only this callback, before rules[0] is touched; RunCase still goes on to
         // the write. COUNT=1 also means RULE2_NAME belongs to no rule, so its line is carried
         // along untouched.
         ASSERT_EQ(a.Alerts.rules.size(), 1u);
         EXPECT_EQ(a.Alerts.programLimitSeconds, 30);
         EXPECT_EQ(a.Alerts.rules[0].name, "Fire");
         EXPECT_EQ(a.Alerts.rules[0].minStrength, 0);
         // The default end of the day is 24, so -1 does not become 0.
         EXPECT_EQ(a.Alerts.rules[0].toHour, 24);
         EXPECT_TRUE(a.Alerts.rules[0].atEnd);
       },
       "[Alerts]\nCOUNT=1\nPROGRAM_LIMIT=30\nRULE1_NAME=Fire\nRULE1_STRENGTH=0\nRULE1_TO=24\nRULE1_AT_END=1\n"
       "RULE2_NAME=beyond the count\nRULE1_ENABLED=1\nRULE1_CHANNELS=\nRULE1_FREQUENCIES=\nRULE1_WORDS=\nRULE1_FROM=0\n"
       "RULE1_LIMIT=60\nRULE1_NOTIFY=1\nRULE1_SOUND=\nRULE1_PROGRAM=\nRULE1_ARGUMENTS=\nRULE1_WEBHOOK=\n"},
      {"a negative count is no section: its lines stay as they are",
       "[Alerts]\nCOUNT=-3\nPROGRAM_LIMIT=5\n",
       [](const App& a) {
         // With inFile false the write adds no keys and does not correct COUNT=-3.
         EXPECT_FALSE(a.Alerts.inFile);
         EXPECT_TRUE(a.Alerts.rules.empty());
         // The limit is still read, even though the section does not count as present.
         EXPECT_EQ(a.Alerts.programLimitSeconds, 5);
       },
       "[Alerts]\nCOUNT=-3\nPROGRAM_LIMIT=5\n"},
      {"CR LF, a repeated key (the first counts) and a repeated section (looked in in turn)",
       "[Alerts]\r\nCOUNT=1\r\nRULE1_NAME=crlf\r\nRULE1_STRENGTH=9\r\nRULE1_STRENGTH=10\r\n[Other]\r\nA=1\r\n[Alerts]\r\n"
       "RULE1_WORDS=second section\r\n",
       [](const App& a) {
         ASSERT_EQ(a.Alerts.rules.size(), 1u);
         // The first RULE1_STRENGTH wins; the second line stays in the file with its 10.
         EXPECT_EQ(a.Alerts.rules[0].minStrength, 9);
         // The key is missing from the first [Alerts], so the second one supplies it. On writing
         // it stays there, while the keys found in neither go to the end of the first section,
         // with CR LF like their neighbours.
         EXPECT_EQ(a.Alerts.rules[0].words, "second section");
       },
       "[Alerts]\r\nCOUNT=1\r\nRULE1_NAME=crlf\r\nRULE1_STRENGTH=9\r\nRULE1_STRENGTH=10\r\nPROGRAM_LIMIT=30\r\n"
       "RULE1_ENABLED=1\r\nRULE1_CHANNELS=\r\nRULE1_FREQUENCIES=\r\nRULE1_FROM=0\r\nRULE1_TO=24\r\nRULE1_AT_END=0\r\n"
       "RULE1_LIMIT=60\r\nRULE1_NOTIFY=1\r\nRULE1_SOUND=\r\nRULE1_PROGRAM=\r\nRULE1_ARGUMENTS=\r\nRULE1_WEBHOOK=\r\n"
       "[Other]\r\nA=1\r\n[Alerts]\r\nRULE1_WORDS=second section\r\n"},
      {"the hand-edited sections are read and never written, secrets' files included",
       "[MQTT]\nBROKER=[::1\nTLS=7\nPASSWORD_FILE=/x/pw\n[Web]\nLISTEN=0.0.0.0:8080\nTOKEN_FILE=/t/tok\nSTATION=\n",
       [](const App& a) {
         // TLS takes any value other than 0 as on, unlike ENABLED of the recording section, where
         // 2 gives the default.
         EXPECT_TRUE(a.Mqtt.tls);
         // The file names no port; with TLS on it is 8883, even though the broker's address cannot
         // be read.
         EXPECT_EQ(a.Mqtt.port, 8883);
         // A broker that cannot be read is reported as text that quotes it, and the line itself
         // stays in the file.
         EXPECT_EQ(a.Mqtt.error, "BROKER [::1: no closing ]");
         EXPECT_EQ(a.Web.listen, "0.0.0.0:8080");
         // The configuration's path is passed in, yet the absolute path given by TOKEN_FILE is
         // what comes back.
         EXPECT_EQ(a.Web.TokenFile("/c/SORVANTA.INI"), "/t/tok");
       },
       "[MQTT]\nBROKER=[::1\nTLS=7\nPASSWORD_FILE=/x/pw\n[Web]\nLISTEN=0.0.0.0:8080\nTOKEN_FILE=/t/tok\nSTATION=\n"},
  };
  for (const SectionCase& c : cases) {
    // Puts the case's description into each failure message, since the checks in RunCase are
    // shared by all cases.
    SCOPED_TRACE(c.what);
    RunCase(c);
  }
}

// The settings the dialogs change reach the file under the same rows; a new configuration gains
// the sections only then.
TEST(ConfigurationSections, EditedSettingsAreWrittenAfterTheProgramsOwn) {
  sv::testing::ScratchDir scratch("sv-config-sections");
  const fs::path ini = scratch.path() / "SORVANTA.INI";
  TestHost host;
  App app{host};
  app.IniPath = ini;
  app.ReadConfiguration();
  app.WriteConfiguration();
  const std::string plain = Slurp(ini);
  // Reading and writing without changes adds neither section, which makes `plain` the reference
  // for the edit below.
  EXPECT_EQ(WithoutProgramSections(plain), "");

  app.Recording.enabled = true;
  // The line break must not reach the file, where it would split the DEVICE entry in two.
  app.Recording.device = "two\r\nlines";
  AlertRule rule;
  rule.name = "Fire";
  rule.minStrength = 77;
  // The test leaves inFile alone for both parts: switching recording on and adding a rule are
  // enough for the sections to be written.
  app.Alerts.rules.push_back(rule);
  app.WriteConfiguration();
  const std::string edited = Slurp(ini);
  // ASSERT, because the substr below makes sense only when the old text is still an unchanged
  // beginning of the new.
  ASSERT_TRUE(edited.starts_with(plain));
  EXPECT_EQ(edited.substr(plain.size()),
            "[Recording]\nENABLED=1\nDEVICE=twolines\nFORMAT=opus\nPREROLL_MS=2000\nPOSTROLL_MS=1000\nFOLDER=\n"
            "KEEP_DAYS=30\nKEEP_MIB=2048\nMAX_MINUTES=10\n"
            "[Alerts]\nCOUNT=1\nPROGRAM_LIMIT=30\nRULE1_NAME=Fire\nRULE1_ENABLED=1\nRULE1_CHANNELS=\n"
            "RULE1_FREQUENCIES=\nRULE1_WORDS=\nRULE1_STRENGTH=77\nRULE1_FROM=0\nRULE1_TO=24\nRULE1_AT_END=0\n"
            "RULE1_LIMIT=60\nRULE1_NOTIFY=1\nRULE1_SOUND=\nRULE1_PROGRAM=\nRULE1_ARGUMENTS=\nRULE1_WEBHOOK=\n");
}

}  // namespace
}  // namespace sv
