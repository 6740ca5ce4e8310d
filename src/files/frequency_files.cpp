#include "files/frequency_files.h"

#include "files/frequency_reader.h"
#include "files/frequency_writer.h"

namespace sv {

void OpenFrequencyFile(App& app, FileViews views, const std::filesystem::path& path) {
  FileContext ctx(app, views);
  ReadFrequencyFile(ctx, path.string());
}

void OpenFrequencyFile(App& app, const std::filesystem::path& path) {
  OpenFrequencyFile(app, FileViews(NoWindows()), path);
}

bool SaveFrequencyFile(App& app, const std::filesystem::path& path) {
  SaveSteps steps;
  return SaveFrequencyFile(app, path, steps);
}

}  // namespace sv
