// The [Alerts] section: rules written at exit read back as they were; a configuration that
// never had rules gains no section; damaged values fall back to their defaults.

#include "core/alert_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/app.h"
#include "scratch_dir.h"
#include "test_host.h"

namespace sv::testing {
namespace {

// Gives nearly every field of one rule a value of its own, writes the file, and reads it with a
// second App, so that nothing left in memory can stand in for what the file holds.
TEST(AlertSettings, RulesWrittenAtExitReadBackAsTheyWere) {
  ScratchDir dir("sv-alert-settings");
  TestHost host;
  App app(host);
  app.IniPath = dir / "SORVANTA.INI";
  AlertRule fire;
  fire.name = "Fire";
  fire.channels = "12, 20-29";
  fire.frequencies = "154.1-154.4";
  fire.words = "fire, ems";
  fire.minStrength = 40;
  // From 22 to 6 runs past midnight: a start later than the end must come back as it is, not
  // swapped or reset.
  fire.fromHour = 22;
  fire.toHour = 6;
  fire.atEnd = true;
  fire.limitSeconds = 300;
  fire.notify = false;
  fire.sound = "chime";
  fire.program = "/usr/local/bin/page-me";
  // Quotes inside a value have to survive the trip through the file.
  fire.arguments = "--to \"duty officer\"";
  fire.webhook = "https://example.org/hook?k=1";
  // The second rule is all defaults, which shows that the first rule's values do not spill into
  // the next one's keys.
  app.Alerts.rules = {fire, AlertRule{}};
  app.Alerts.programLimitSeconds = 12;
  app.Alerts.inFile = true;
  app.WriteConfiguration();
  ASSERT_FALSE(app.ConfigurationWriteFailed);

  App again(host);
  again.IniPath = app.IniPath;
  again.ReadConfiguration();
  ASSERT_EQ(again.Alerts.rules.size(), 2u);
  const AlertRule& r = again.Alerts.rules[0];
  EXPECT_EQ(r.name, "Fire");
  EXPECT_EQ(r.channels, "12, 20-29");
  EXPECT_EQ(r.frequencies, "154.1-154.4");
  EXPECT_EQ(r.words, "fire, ems");
  EXPECT_EQ(r.minStrength, 40);
  EXPECT_EQ(r.fromHour, 22);
  EXPECT_EQ(r.toHour, 6);
  EXPECT_TRUE(r.atEnd);
  EXPECT_EQ(r.limitSeconds, 300);
  EXPECT_FALSE(r.notify);
  EXPECT_EQ(r.sound, "chime");
  EXPECT_EQ(r.program, "/usr/local/bin/page-me");
  EXPECT_EQ(r.arguments, "--to \"duty officer\"");
  EXPECT_EQ(r.webhook, "https://example.org/hook?k=1");
  EXPECT_EQ(again.Alerts.rules[1].limitSeconds, 60) << "the default rule";
  EXPECT_EQ(again.Alerts.programLimitSeconds, 12);
  EXPECT_TRUE(again.Alerts.inFile);
}

TEST(AlertSettings, AConfigurationWithoutRulesGainsNoSection) {
  ScratchDir dir("sv-alert-settings");
  TestHost host;
  App app(host);
  app.IniPath = dir / "SORVANTA.INI";
  app.ReadConfiguration();
  // No file existed before the read, so whatever is in it now comes from this write.
  app.WriteConfiguration();
  std::ifstream in(app.IniPath);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text.find("[Alerts]"), std::string::npos) << text;
}

TEST(AlertSettings, DamagedValuesFallBackAndTheCountIsBounded) {
  ScratchDir dir("sv-alert-settings");
  // COUNT is cut to kMaxAlertRules, whereas 0, 999 and -3 lie outside their ranges and give the
  // defaults 30, 0 and 0.
  std::ofstream(dir / "SORVANTA.INI") << "[Alerts]\nCOUNT=100000\nPROGRAM_LIMIT=0\nRULE1_STRENGTH=999\n"
                                         "RULE1_FROM=-3\nRULE1_LIMIT=abc\nRULE1_ENABLED=7\n";
  const AlertSettings s = ReadAlertSettings(ProfileSnapshot(dir / "SORVANTA.INI"));
  EXPECT_EQ(s.rules.size(), static_cast<std::size_t>(kMaxAlertRules));
  EXPECT_EQ(s.programLimitSeconds, 30);
  EXPECT_EQ(s.rules[0].minStrength, 0);
  EXPECT_EQ(s.rules[0].fromHour, 0);
  // "abc" becomes 0 before the range is looked at, and 0 is allowed here, so the default of 60
  // does not step in.
  EXPECT_EQ(s.rules[0].limitSeconds, 0) << "a value without a number reads as 0, as the profile reads it";
  // 7 reads as on, which is also a new rule's default.
  EXPECT_TRUE(s.rules[0].enabled);
}

}  // namespace
}  // namespace sv::testing
