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
  std::vector<std::filesystem::path> importCsv;      // read after the frequency files, in order
  std::optional<std::filesystem::path> exportCsv;    // written at exit, after --save
  std::optional<std::string> rigctld;  // "[ADDRESS:]PORT" of the network port, for this run
  std::optional<std::string> web;      // "[ADDRESS:]PORT" of the web page, for this run
  bool webToken = false;               // --web-token: print the web page's access token and exit
  std::optional<int> hitsDays;  // --hits [DAYS]: print the hit log's summary and exit
  // --audio-input FILE: raw sound for the recordings instead of the sound server.
  std::optional<std::filesystem::path> audioInput;
  std::vector<std::filesystem::path> files;
  std::string error;  // set when the line cannot be used
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

// Whether the windows have somewhere to go: a Qt platform chosen outright (offscreen, vnc ...),
// an X display or a Wayland socket. Qt itself would abort without one.
bool DisplayAvailable(const char* qpaPlatform, const char* display, const char* waylandDisplay);
// The one line shown instead, with the way to run without windows.
std::string NoDisplayText();

}  // namespace sv
