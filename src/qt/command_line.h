#pragma once
// The program's command line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sv {

struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::filesystem::path> config;
  std::optional<std::filesystem::path> save;
  std::vector<std::filesystem::path> files;
  std::string error;  // set when the line cannot be used
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace sv
