#include "files/frequency_files.h"

#include "files/frequency_reader.h"
#include "files/frequency_writer.h"

namespace sv {

void OpenFrequencyFile(App& app, const std::filesystem::path& path) {
  FileContext ctx(app);
  ReadFrequencyFile(ctx, path.string());
}

bool SaveFrequencyFile(App& app, const std::filesystem::path& path) {
  SaveSteps steps;
  return SaveFrequencyFile(app, path, steps);
}

}  // namespace sv
