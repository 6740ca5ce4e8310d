// The [Recording] section: its keys read with their defaults and ranges, written back in order,
// and not written at all into a configuration that never had it while nothing was changed.

#include "core/recording_settings.h"

#include <fstream>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace sv::testing {
namespace {

// Reads from a file of its own, which the temporary stream has closed before the snapshot is
// taken.
RecordingSettings ReadText(const std::string& text) {
  ScratchDir dir("sv-recset");
  std::ofstream(dir / "a.ini") << text;
  return ReadRecordingSettings(ProfileSnapshot(dir / "a.ini"));
}

TEST(RecordingSettings, KeysReadWithTheirDefaultsAndRanges) {
  const RecordingSettings none = ReadText("[GLOBALS]\nLOGGING=1\n");
  EXPECT_EQ(none, RecordingSettings{});
  // inFile records whether the section was there at all, apart from the values.
  // PutRecordingSettings relies on it below.
  EXPECT_FALSE(none.inFile);
  EXPECT_EQ(none.prerollMs, 2000);
  EXPECT_EQ(none.postrollMs, 1000);
  EXPECT_EQ(none.keepDays, 30);
  EXPECT_EQ(none.keepMib, 2048);
  EXPECT_EQ(none.maxMinutes, 10);
  EXPECT_EQ(none.format, RecordingFormat::Opus);

  const RecordingSettings set = ReadText(
      "[Recording]\nENABLED=1\nDEVICE=USB Audio CODEC Analog Mono\nFORMAT=flac\nPREROLL_MS=500\nPOSTROLL_MS=0\n"
      "FOLDER=/srv/rec\nKEEP_DAYS=7\nKEEP_MIB=100\nMAX_MINUTES=2\n");
  EXPECT_TRUE(set.inFile);
  EXPECT_TRUE(set.enabled);
  EXPECT_EQ(set.device, "USB Audio CODEC Analog Mono");
  EXPECT_EQ(set.format, RecordingFormat::Flac);
  EXPECT_EQ(set.prerollMs, 500);
  // 0 is a valid post-roll and must not be mistaken for a missing key, which would give 1000.
  EXPECT_EQ(set.postrollMs, 0);
  EXPECT_EQ(set.Folder(), "/srv/rec");
  EXPECT_EQ(set.keepDays, 7);
  EXPECT_EQ(set.keepMib, 100);
  EXPECT_EQ(set.maxMinutes, 2);

  // Out of range or unknown: the default, never a pre-roll that fills memory.
  const RecordingSettings odd = ReadText(
      "[Recording]\nENABLED=2\nFORMAT=mp3\nPREROLL_MS=3600000\nPOSTROLL_MS=-1\nKEEP_DAYS=0\nKEEP_MIB=-5\n"
      "MAX_MINUTES=100000\n");
  // Only 1 of the two values tried switches recording on; 2 leaves it off, unlike the switches in
  // GLOBALS, where any number but 0 counts as on.
  EXPECT_FALSE(odd.enabled);
  EXPECT_EQ(odd.format, RecordingFormat::Opus);
  // An hour of pre-roll goes back to 2000 and is not cut to the largest allowed value.
  EXPECT_EQ(odd.prerollMs, 2000);
  EXPECT_EQ(odd.postrollMs, 1000);
  EXPECT_EQ(odd.keepDays, 30);
  EXPECT_EQ(odd.keepMib, 2048);
  EXPECT_EQ(odd.maxMinutes, 10);
}

TEST(RecordingSettings, WrittenWhenTheFileHadThemOrTheyChanged) {
  std::vector<ProfileEntry> entries;
  // Defaults that did not come from a file add no entries, so saving leaves such a configuration
  // without the section.
  PutRecordingSettings(RecordingSettings{}, entries);
  EXPECT_TRUE(entries.empty());

  RecordingSettings on;
  on.enabled = true;
  // A line break inside the value would split the entry and make "In" a line of its own, so it is
  // removed on writing.
  on.device = "Line\nIn";
  PutRecordingSettings(on, entries);
  std::vector<std::string> keys;
  for (const auto& e : entries) {
    EXPECT_EQ(e.section, "Recording");
    keys.push_back(e.key);
  }
  // One changed setting brings out the whole section, in this fixed order, not just the keys that
  // differ.
  EXPECT_EQ(keys, (std::vector<std::string>{"ENABLED", "DEVICE", "FORMAT", "PREROLL_MS", "POSTROLL_MS", "FOLDER",
                                            "KEEP_DAYS", "KEEP_MIB", "MAX_MINUTES"}));
  EXPECT_EQ(entries[0].value, "1");
  EXPECT_EQ(entries[1].value, "LineIn");  // one line of the file

  entries.clear();
  RecordingSettings kept;
  // The values are still the defaults, but the section was in the file, so all nine keys are
  // written again.
  kept.inFile = true;
  PutRecordingSettings(kept, entries);
  EXPECT_EQ(entries.size(), 9u);
}

TEST(RecordingSettings, TheDefaultFolderFollowsTheDataHome) {
  EXPECT_EQ(DefaultRecordingsFolder("/data", "/home/u"), "/data/sorvanta/recordings");
  // A relative data home is ignored, as the XDG rules ask, and the folder under the home directory
  // is used instead.
  EXPECT_EQ(DefaultRecordingsFolder("relative", "/home/u"), "/home/u/.local/share/sorvanta/recordings");
  EXPECT_EQ(DefaultRecordingsFolder(nullptr, "/home/u"), "/home/u/.local/share/sorvanta/recordings");
  // With neither directory known there is no folder to name, and the empty string says so.
  EXPECT_EQ(DefaultRecordingsFolder(nullptr, nullptr), "");
}

}  // namespace
}  // namespace sv::testing
