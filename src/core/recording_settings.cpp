/*
 * Maps the recording settings to configuration rows and back, and works out the default folder.
 * Reading and writing share the rows from RecordingKeys, which hold references to one
 * RecordingSettings and must not be used after it is gone. The inFile flag links the two
 * directions: finding a row sets it, and writing consults it.
 */
#include "core/recording_settings.h"

#include <cstdlib>
#include <iterator>
#include <limits>

namespace sv {

namespace {

constexpr std::size_t kLongestPath = 4096;

}  // namespace

const char* RecordingFormatName(RecordingFormat format) {
  switch (format) {
    case RecordingFormat::Flac: return "flac";
    case RecordingFormat::Wav: return "wav";
    case RecordingFormat::Opus: break;
  }
  return "opus";
}

// Worked out at each call and not stored, so an empty folder stays empty in the configuration.
std::string RecordingSettings::Folder() const { return folder.empty() ? DefaultRecordingsFolder() : folder; }

std::vector<ConfigKey> RecordingKeys(RecordingSettings& s) {
  const RecordingSettings d;
  const std::string r = kRecordingSection;
  using enum KeyRule;
  TextField format{[&s] { return std::string(RecordingFormatName(s.format)); },
                   [&s](const std::string& name) {
                     // Names are matched exactly against RecordingFormatName, so "flac" is taken
                     // while an unknown word leaves Opus.
                     s.format = RecordingFormat::Opus;
                     for (RecordingFormat f : {RecordingFormat::Opus, RecordingFormat::Flac, RecordingFormat::Wav})
                       if (name == RecordingFormatName(f)) s.format = f;
                   }};
  std::vector<ConfigKey> keys = {
      IntKey(r, "ENABLED", InRange, 0, 0, 1, BindInt(s.enabled)),
      TextKey(r, "DEVICE", "", kLongestPath, BindText(s.device)),
      TextKey(r, "FORMAT", RecordingFormatName(d.format), 16, std::move(format)),
      IntKey(r, "PREROLL_MS", InRange, d.prerollMs, 0, 60'000, BindInt(s.prerollMs)),
      IntKey(r, "POSTROLL_MS", InRange, d.postrollMs, 0, 60'000, BindInt(s.postrollMs)),
      TextKey(r, "FOLDER", "", kLongestPath, BindText(s.folder)),
      IntKey(r, "KEEP_DAYS", InRange, d.keepDays, 1, 36'500, BindInt(s.keepDays)),
      IntKey(r, "KEEP_MIB", InRange, d.keepMib, 1, std::numeric_limits<int>::max(), BindInt(s.keepMib)),
      IntKey(r, "MAX_MINUTES", InRange, d.maxMinutes, 1, 24 * 60, BindInt(s.maxMinutes)),
  };
  for (ConfigKey& k : keys) {
    k.found = [&s] { s.inFile = true; };
    // The test is the same for each row, so one changed value, such as a pre-roll of 3000 instead
    // of 2000, has the whole section written.
    k.written = [&s] {
      RecordingSettings unchanged;
      unchanged.inFile = s.inFile;
      return s.inFile || s != unchanged;
    };
  }
  return keys;
}

RecordingSettings ReadRecordingSettings(const ProfileSnapshot& ini) {
  RecordingSettings s;
  ReadKeys(ini, RecordingKeys(s));
  return s;
}

void PutRecordingSettings(const RecordingSettings& settings, std::vector<ProfileEntry>& entries) {
  // The rows need settings they can write to, so they are bound to a copy that lives until the
  // entries are made.
  RecordingSettings s = settings;
  AppendMoved(entries, KeyEntries(RecordingKeys(s)));
}

std::string DefaultRecordingsFolder(const char* xdgDataHome, const char* home) {
  // With "data" and "/home/user" the first is passed over and the result is
  // "/home/user/.local/share/sorvanta/recordings".
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/sorvanta/recordings";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/sorvanta/recordings";
  return {};
}

std::string DefaultRecordingsFolder() { return DefaultRecordingsFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

}  // namespace sv
