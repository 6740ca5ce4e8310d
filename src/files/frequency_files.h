#pragma once
// The File menu's frequency-file commands for callers that have only the application: the
// command line of the program, and runs without a main window.

#include <filesystem>

#include "core/app.h"
#include "files/file_context.h"

namespace sv {

// Reads the file as File > Open does, the request at its end included, shown on `views`; without
// them on nothing.
void OpenFrequencyFile(App& app, FileViews views, const std::filesystem::path& path);
void OpenFrequencyFile(App& app, const std::filesystem::path& path);

// Saves the store into the file as File > Save does; false (after the message box) on failure.
bool SaveFrequencyFile(App& app, const std::filesystem::path& path);

}  // namespace sv
