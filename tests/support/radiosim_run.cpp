#include "radiosim_run.h"

#include <algorithm>
#include <fstream>

namespace sv::testing {

namespace fs = std::filesystem;

RadioSim::RadioSim(const fs::path& program, const fs::path& dir, const std::string& protocol,
                   const std::vector<std::string>& extra)
    : link_(dir / "sim"), log_(dir / "sim.log") {
  std::vector<std::string> argv = {program.string(), "--protocol", protocol, "--link", link_.string(), "--log", log_.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  process_.emplace(std::move(argv), ChildOutput{dir / "sim.out", {}});
}

bool RadioSim::Ready(std::chrono::milliseconds deadline) {
  return process_ && process_->Started() && process_->WaitForPath(link_, deadline);
}

std::vector<std::string> RadioSim::LogLines() const {
  std::vector<std::string> lines;
  std::ifstream in(log_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int RadioSim::Count(const std::string& line) const {
  const auto lines = LogLines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace sv::testing
