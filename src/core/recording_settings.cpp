#include "core/recording_settings.h"

#include <cstdlib>
#include <limits>

namespace sv {

namespace {

constexpr std::size_t kLongestPath = 4096;

int InRange(int value, int low, int high, int fallback) { return value >= low && value <= high ? value : fallback; }

}  // namespace

const char* RecordingFormatName(RecordingFormat format) {
  switch (format) {
    case RecordingFormat::Flac: return "flac";
    case RecordingFormat::Wav: return "wav";
    case RecordingFormat::Opus: break;
  }
  return "opus";
}

std::string RecordingSettings::Folder() const { return folder.empty() ? DefaultRecordingsFolder() : folder; }

RecordingSettings ReadRecordingSettings(const ProfileSnapshot& ini) {
  const RecordingSettings defaults;
  RecordingSettings s;
  const char* section = kRecordingSection;
  for (const char* key : {"ENABLED", "DEVICE", "FORMAT", "PREROLL_MS", "POSTROLL_MS", "FOLDER", "KEEP_DAYS",
                          "KEEP_MIB", "MAX_MINUTES"})
    s.inFile |= ini.GetString(section, key, "\x01", 4) != "\x01";
  s.enabled = ini.GetInt(section, "ENABLED", 0) == 1;
  s.device = ini.GetString(section, "DEVICE", "", kLongestPath);
  const std::string format = ini.GetString(section, "FORMAT", "opus", 16);
  for (RecordingFormat f : {RecordingFormat::Opus, RecordingFormat::Flac, RecordingFormat::Wav})
    if (format == RecordingFormatName(f)) s.format = f;
  s.prerollMs = InRange(ini.GetInt(section, "PREROLL_MS", defaults.prerollMs), 0, 60'000, defaults.prerollMs);
  s.postrollMs = InRange(ini.GetInt(section, "POSTROLL_MS", defaults.postrollMs), 0, 60'000, defaults.postrollMs);
  s.folder = ini.GetString(section, "FOLDER", "", kLongestPath);
  s.keepDays = InRange(ini.GetInt(section, "KEEP_DAYS", defaults.keepDays), 1, 36'500, defaults.keepDays);
  s.keepMib = InRange(ini.GetInt(section, "KEEP_MIB", defaults.keepMib), 1, std::numeric_limits<int>::max(),
                      defaults.keepMib);
  s.maxMinutes = InRange(ini.GetInt(section, "MAX_MINUTES", defaults.maxMinutes), 1, 24 * 60, defaults.maxMinutes);
  return s;
}

void PutRecordingSettings(const RecordingSettings& s, std::vector<ProfileEntry>& entries) {
  RecordingSettings unchanged;
  unchanged.inFile = s.inFile;
  if (!s.inFile && s == unchanged) return;
  auto put = [&](const char* key, std::string value) { entries.push_back({kRecordingSection, key, std::move(value)}); };
  put("ENABLED", s.enabled ? "1" : "0");
  // A value is one line of the file: a line break in a name is left out rather than making the
  // whole write fail.
  auto oneLine = [](std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
  };
  put("DEVICE", oneLine(s.device));
  put("FORMAT", RecordingFormatName(s.format));
  put("PREROLL_MS", std::to_string(s.prerollMs));
  put("POSTROLL_MS", std::to_string(s.postrollMs));
  put("FOLDER", oneLine(s.folder));
  put("KEEP_DAYS", std::to_string(s.keepDays));
  put("KEEP_MIB", std::to_string(s.keepMib));
  put("MAX_MINUTES", std::to_string(s.maxMinutes));
}

std::string DefaultRecordingsFolder(const char* xdgDataHome, const char* home) {
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/sorvanta/recordings";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/sorvanta/recordings";
  return {};
}

std::string DefaultRecordingsFolder() { return DefaultRecordingsFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

}  // namespace sv
