#include "qt/command_line_run.h"

#include <cstdio>

#include "app/program.h"

namespace sv {

void CommandLineRun::LogLineAdded(const std::string& line) {
  if (!echoLog_) return;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Without windows there is no bar to watch: each tenth of a transfer is a line of the log.
void CommandLineRun::TransferProgressed(const std::string& line) {
  if (echoLog_) program_.app.LogMessage(line);
}

void CommandLineRun::ConfigurationWritten() {
  // The process ends without unwinding: the recordings under way must be whole on the disk first.
  program_.recorder.Stop();
  if (save_) program_.fileCommands.Save(*save_);
  if (exportCsv_) program_.fileCommands.ExportCsv(*exportCsv_);
}

}  // namespace sv
