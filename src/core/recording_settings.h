#pragma once
// The [Recording] section of the configuration: whether each hit's sound is recorded, from which
// input, in which format, how much before and after the hit, where, and how much is kept.

#include <string>
#include <vector>

#include "core/configuration_keys.h"
#include "platform/profile.h"

namespace sv {

enum class RecordingFormat { Opus, Flac, Wav };

// "opus", "flac", "wav": the configuration's words and the files' extensions.
const char* RecordingFormatName(RecordingFormat format);

struct RecordingSettings {
  bool enabled = false;
  std::string device;  // the input's description as the dialog lists it; empty: the system default
  RecordingFormat format = RecordingFormat::Opus;
  int prerollMs = 2000;
  int postrollMs = 1000;
  std::string folder;  // empty: DefaultRecordingsFolder()
  int keepDays = 30;
  int keepMib = 2048;
  int maxMinutes = 10;
  // The file had the section: it is written back even when it holds only the defaults.
  bool inFile = false;

  bool operator==(const RecordingSettings&) const = default;

  // The folder the files go to, with the default filled in.
  std::string Folder() const;
};

inline constexpr const char* kRecordingSection = "Recording";

// The section's rows. Values outside their ranges read as their defaults, so a hand-edited file
// cannot ask for an hour of pre-roll held in memory or a file that never ends. A configuration
// that never had the section and keeps the defaults gets none: the feature is off until the user
// turns to it.
std::vector<ConfigKey> RecordingKeys(RecordingSettings& settings);
// The section alone, by its rows: for what reads it without the rest of the configuration.
RecordingSettings ReadRecordingSettings(const ProfileSnapshot& ini);
void PutRecordingSettings(const RecordingSettings& settings, std::vector<ProfileEntry>& entries);

// $XDG_DATA_HOME/sorvanta/recordings, else $HOME/.local/share/sorvanta/recordings; empty when
// neither is known. A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
std::string DefaultRecordingsFolder(const char* xdgDataHome, const char* home);
std::string DefaultRecordingsFolder();

}  // namespace sv
