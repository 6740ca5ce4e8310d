#pragma once
// A real PulseAudio server of the test's own: its runtime folder in the test's scratch folder, a
// null sink to play to, and a pipe source that the test feeds (the receiver's line-out). Ended
// when it goes out of scope.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace sv::testing {

// The pipe source's description: the input's name in the program's settings.
inline constexpr const char* kSourceName = "Receiver";

class PulseServer {
 public:
  explicit PulseServer(const std::filesystem::path& dir);
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Empty when the server is up with its source; else why not (the test fails with it).
  const std::string& Error() const { return error_; }
  // What a client puts in PULSE_SERVER.
  std::string Address() const { return "unix:" + socket_.string(); }
  // The named pipe the source reads: s16le mono 48 kHz.
  const std::filesystem::path& SourcePipe() const { return pipe_; }
  // The environment a client of this server runs with.
  std::vector<std::string> ClientEnv() const;

  // The source goes away, as an unplugged USB adapter does, and comes back.
  bool RemoveSource();
  bool AddSource();

 private:
  bool Pactl(const std::vector<std::string>& args);

  std::filesystem::path dir_;
  std::filesystem::path socket_;
  std::filesystem::path pipe_;
  std::optional<ChildProcess> server_;
  std::string error_;
};

}  // namespace sv::testing
