#pragma once
// What the command line asks of a run as it goes: a headless run prints every new log line on
// standard output, --save writes the frequency file at exit, after the configuration, and
// --export-csv the CHIRP CSV file after that.

#include <filesystem>
#include <optional>
#include <string>

#include "core/services.h"

namespace sv {

class Program;

class CommandLineRun : public RunObserver {
 public:
  CommandLineRun(Program& program, bool echoLog, std::optional<std::filesystem::path> save,
                 std::optional<std::filesystem::path> exportCsv = std::nullopt)
      : program_(program), echoLog_(echoLog), save_(std::move(save)), exportCsv_(std::move(exportCsv)) {}

  void LogLineAdded(const std::string& line) override;
  void ConfigurationWritten() override;
  void TransferProgressed(const std::string& line) override;

 private:
  Program& program_;
  bool echoLog_;
  std::optional<std::filesystem::path> save_;
  std::optional<std::filesystem::path> exportCsv_;
};

}  // namespace sv
