#pragma once
// One headless scan with recording on, as a user runs it: radiosim's receiver on its link, a
// configuration with a [Recording] section, the program started with the environment the test
// gives (a sound server, or none), and the hit log and recordings read back.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_dir.h"
#include "sound_samples.h"

namespace sv::testing {

struct LogRow {
  std::string start;
  double duration = 0;
  std::string audio;
};

class RecordingRun {
 public:
  explicit RecordingRun(const std::string& prefix);

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path Recordings() const { return dir_ / "recordings"; }
  std::filesystem::path HitLog() const { return home_ / ".local/state/sorvanta/hits.csv"; }

  // radiosim's Kenwood receiver with one signal on 146.52 MHz, on for `onMs` then off for `offMs`.
  void StartRadio(int onMs, int offMs);
  // The configuration: one channel scanned, Logging on, and these [Recording] lines.
  void Configure(const std::string& recordingLines);
  void StartProgram(const std::vector<std::string>& extraArgs, const std::vector<std::string>& env);

  ChildProcess& Program() { return *program_; }
  // Waits for the hit log to hold `rows` rows; false at the deadline.
  bool WaitForRows(std::size_t rows, std::chrono::milliseconds deadline);
  std::vector<LogRow> Rows() const;
  // Every file under the recordings folder, relative to it.
  std::vector<std::string> Files() const;

 private:
  ScratchDir scratch_;
  std::filesystem::path dir_;
  std::filesystem::path home_;
  std::filesystem::path config_;
  std::optional<ChildProcess> radio_;
  std::optional<ChildProcess> program_;
};

}  // namespace sv::testing
