/*
 * Sets up a scratch home folder, starts the simulated receiver and the program as child processes,
 * and reads back what the program wrote. Configure and StartRadio come before StartProgram, which
 * waits for the receiver's link and then launches the program on the scan file. Results are taken
 * from disk on each call, so Rows and Files can be used while the program runs or after it has
 * stopped.
 */
#include "recording_run.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace sv::testing {

namespace fs = std::filesystem;
using namespace std::chrono;

// Each path is built from the member before it, so the declaration order in the class matters.
RecordingRun::RecordingRun(const std::string& prefix)
    : scratch_(prefix), dir_(scratch_.path()), home_(dir_ / "home"), config_(home_ / ".config/sorvanta") {
  fs::create_directories(config_);
  fs::create_directories(dir_ / "out");
  std::ofstream(dir_ / "scan.frq") << "1 146.52 FM 0 0 VALID NODELAY \nSCAN\n";
}

void RecordingRun::StartRadio(int onMs, int offMs) {
  // StartRadio(2000, 1000) gives the signal "146.52:12:2000:1000". The link is placed in the
  // configuration folder, where StartProgram waits for it.
  radio_.emplace(std::vector<std::string>{SV_RADIOSIM, "--protocol", "kenwood", "--link", (config_ / "com1").string(),
                                          "--baud", "9600", "--signal",
                                          "146.52:12:" + std::to_string(onMs) + ":" + std::to_string(offMs)},
                 ChildOutput{dir_ / "out/sim.out", dir_ / "out/sim.err"});
}

void RecordingRun::Configure(const std::string& recordingLines) {
  // Opening truncates, so a second call replaces the whole configuration. The caller's lines come
  // last and so fall under [Recording].
  std::ofstream(config_ / "SORVANTA.INI") << "[Radio0]\nPROTOCOL=2\nPORT=1\nBAUD=4\nDETECT=2\n"
                                          << "[GLOBALS]\nLOGGING=1\nRSMTIME=0\n"
                                          << "[Recording]\nENABLED=1\nFOLDER=" << Recordings().string() << "\n"
                                          << recordingLines;
}

void RecordingRun::StartProgram(const std::vector<std::string>& extraArgs, const std::vector<std::string>& env) {
  ASSERT_TRUE(radio_ && radio_->WaitForPath(config_ / "com1")) << (radio_ ? radio_->Errors() : "no radio");
  std::vector<std::string> argv{SV_SORVANTA_BIN, "--headless"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  argv.push_back((dir_ / "scan.frq").string());
  // Empty XDG variables count as unset, which leaves the defaults under HOME: the places config_
  // and HitLog() point to.
  std::vector<std::string> fullEnv{"HOME=" + home_.string(), "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "XDG_DATA_HOME=",
                                   "DISPLAY=", "WAYLAND_DISPLAY="};
  fullEnv.insert(fullEnv.end(), env.begin(), env.end());
  program_.emplace(argv, ChildOutput{dir_ / "out/stdout.txt", dir_ / "out/stderr.txt"}, fullEnv);
  ASSERT_TRUE(program_->Started()) << program_->StartError();
}

// Returns as soon as there are at least `rows` rows; a deadline of zero gives false without
// looking.
bool RecordingRun::WaitForRows(std::size_t rows, milliseconds deadline) {
  const auto end = steady_clock::now() + deadline;
  while (steady_clock::now() < end) {
    if (Rows().size() >= rows) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

std::vector<LogRow> RecordingRun::Rows() const {
  std::vector<LogRow> rows;
  std::istringstream in(ReadFile(HitLog()));
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    // The service of channel 1 holds no comma or quote: plain splitting is enough.
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    // getline yields no cell after a final comma: eight columns with an empty last one would give
    // seven fields, and a hit without a recording would be dropped by the size check below.
    if (line.ends_with(',')) fields.emplace_back();
    if (fields.size() < 8) continue;
    rows.push_back({fields[0], std::stod(fields[1]), fields[7]});
  }
  return rows;
}

std::vector<std::string> RecordingRun::Files() const {
  std::vector<std::string> files;
  std::error_code ec;
  // A recordings folder that was never created sets ec, and the list stays empty instead of an
  // exception being thrown.
  for (fs::recursive_directory_iterator it(Recordings(), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), Recordings()).string());
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace sv::testing
