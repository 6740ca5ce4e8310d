#pragma once
// The frequency file writer: an update of the target that keeps its comments and the order of
// its channel and bank lines, drops its commands and appends every entry it did not mention.

#include <filesystem>
#include <string>

#include "core/app.h"
#include "files/save_steps.h"

namespace sv {

// One line each, without its line end; each marks its entry Written.
std::string WriteChannelLine(App& app, int channel);
std::string WriteScanBankLine(App& app, int bank);
std::string WriteSearchBankLine(App& app, int bank);

// The whole new text for a target whose present content is oldText (nullopt: a new file).
std::string BuildFrequencyText(App& app, const std::optional<std::string>& oldText);

// Saves into path; a failure shows "Create/update of Frequency file failed!" and leaves the
// target as it was. Returns whether the file was saved.
bool SaveFrequencyFile(App& app, const std::filesystem::path& path, SaveSteps& steps);

}  // namespace sv
