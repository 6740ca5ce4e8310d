#pragma once
// Pieces the end-to-end tests share: a scratch folder, one radiosim run on a pseudo-terminal, and
// the QCoreApplication the Qt host needs.

#include <sys/types.h>

#include <QCoreApplication>

#include <filesystem>
#include <string>
#include <vector>

namespace sv::testing {

QCoreApplication& QtApp();

// A scratch folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One radiosim run; ended (SIGTERM, then reaped) when it goes out of scope. Its link is
// DIR/sim and its frame log DIR/sim.log.
class RadioSim {
 public:
  RadioSim(const std::filesystem::path& dir, const std::string& protocol, const std::vector<std::string>& extra);
  ~RadioSim() { Stop(); }
  RadioSim(const RadioSim&) = delete;
  RadioSim& operator=(const RadioSim&) = delete;

  // Bounded wait for the simulator's terminal to be in place.
  bool Ready() const;
  void Stop();

  const std::filesystem::path& Link() const { return link_; }
  std::vector<std::string> LogLines() const;
  int Count(const std::string& line) const;

 private:
  std::filesystem::path link_;
  std::filesystem::path log_;
  pid_t pid_ = -1;
};

// A configuration whose radio 1 is on COM1, with the `com1` link beside it pointing at the
// simulator; `radio` holds the protocol's keys. Returns the configuration's path.
std::filesystem::path WriteSimulatorConfig(const std::filesystem::path& dir, const RadioSim& sim,
                                           const std::string& radio);

}  // namespace sv::testing
