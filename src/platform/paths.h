#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace sv {

// Where the configuration lives when no other file is named: $XDG_CONFIG_HOME/sorvanta/SORVANTA.INI,
// else $HOME/.config/sorvanta/SORVANTA.INI. A relative XDG_CONFIG_HOME is ignored, as the XDG rules
// ask. Without either, "SORVANTA.INI" in the current directory.
std::filesystem::path DefaultIniPath(const char* xdgConfigHome, const char* home);

// The same from the process environment; when HOME is not set, the user's home from the password
// database stands in for it.
std::filesystem::path DefaultIniPath();

// Where the hit log lives: $XDG_STATE_HOME/sorvanta/hits.csv, else $HOME/.local/state/sorvanta/hits.csv
// (a relative XDG_STATE_HOME is ignored, as for the configuration); empty when neither is known.
std::filesystem::path DefaultHitLogPath(const char* xdgStateHome, const char* home);
std::filesystem::path DefaultHitLogPath();

// A file name as the program's files and settings give it, often written for Windows: in capitals,
// with '\' between folders, relative or absolute. Backslashes become '/'. Each component is then
// looked up in its folder, an exact match first, else one that differs only in ASCII letter case
// (the first such name in sorted order when there are several). Components from the first one
// that matches nothing on are kept as given, so a new file is created under the name asked for,
// in the folders that do exist. A relative name is looked up under base; an empty base is the
// current directory, and the result then stays relative.
std::filesystem::path ResolveFileName(std::string_view name, const std::filesystem::path& base = {});

// The device for COM port n (1 for COM1): an entry "comN" (lower case, normally a symbolic link
// to a device or a simulator's terminal) beside the configuration file, taken as it is even when
// its target is missing, so that the open fails and says so rather than quietly opening another
// port; otherwise devDir/ttyUSB{n-1} when it exists; otherwise devDir/ttyS{n-1}. There is no
// device for n below 1: an empty path, which no open accepts.
std::filesystem::path ComPortDevice(int n, const std::filesystem::path& configFile,
                                    const std::filesystem::path& devDir = "/dev");

// The folder that holds the running program's executable; empty when the system does not say.
std::filesystem::path ProgramDir();

// The first of `folders` that holds a regular file `name`, as a path to that file; empty when
// none does. Relative folders are taken from programDir, so an installed tree can be moved as a
// whole and the build tree serves as well.
std::filesystem::path FindBesideProgram(std::string_view name, const std::vector<std::filesystem::path>& folders,
                                        const std::filesystem::path& programDir);

}  // namespace sv
