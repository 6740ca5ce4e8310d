/*
 * Runs a private pulseaudio process inside the given folder and changes its modules through pactl.
 * The constructor writes a startup script, launches the server and blocks until both socket and
 * pipe exist or the wait runs out. A failure is kept in error_ rather than thrown, so a caller
 * checks Error() before using the server. The script and AddSource share one module line, so a
 * source that was removed comes back with the same name, format and pipe.
 */
#include "pulse_server.h"

#include <sys/stat.h>

#include <fstream>
#include <thread>

namespace sv::testing {

namespace fs = std::filesystem;

namespace {

// Blanks separate the module's arguments, so neither the pipe's path nor kSourceName may contain
// one.
std::string SourceModule(const fs::path& pipe) {
  return "module-pipe-source source_name=radio file=" + pipe.string() +
         " format=s16le rate=48000 channels=1 source_properties=device.description=" + std::string(kSourceName);
}

}  // namespace

PulseServer::PulseServer(const fs::path& dir)
    : dir_(dir), socket_(dir / "run" / "native"), pipe_(dir / "radio.pipe") {
  fs::create_directories(dir_ / "run");
  fs::permissions(dir_ / "run", fs::perms::owner_all);
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the server reads it. The default source can be set only after the module that
  // creates "radio" is loaded.
  std::ofstream(dir_ / "server.pa") << "load-module module-null-sink sink_name=speakers\n"
                                    << "load-module " << SourceModule(pipe_) << "\n"
                                    << "set-default-source radio\n"
                                    << "load-module module-native-protocol-unix auth-anonymous=1 socket="
                                    << socket_.string() << "\n";
  // Staying in the foreground keeps the server a direct child that server_ can end; without the
  // idle setting it could quit before a client connects.
  server_.emplace(std::vector<std::string>{"/usr/bin/pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                           "--disallow-exit", "--use-pid-file=no", "--log-target=stderr",
                                           "-F", (dir_ / "server.pa").string()},
                  ChildOutput{dir_ / "pulse.out", dir_ / "pulse.err"},
                  std::vector<std::string>{"HOME=" + dir_.string(), "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                                           "PULSE_RUNTIME_PATH=" + (dir_ / "run").string(),
                                           "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                                           // No session bus, and none started through an X display:
                                           // servers of tests side by side would claim one name.
                                           "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string(),
                                           "DISPLAY=", "WAYLAND_DISPLAY="});
  if (!server_->Started()) {
    error_ = "pulseaudio could not be run: " + server_->StartError();
    return;
  }
  // Up when its socket and its source's pipe are there.
  for (int i = 0; i < 200; ++i) {
    // Both are needed: clients connect to the socket, the feeder writes to the pipe. 200 tries of
    // 25 ms give about 5 s.
    if (fs::exists(socket_) && fs::exists(pipe_)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds{25});
  }
  error_ = "pulseaudio did not start: " + ReadFile(dir_ / "pulse.err");
}

PulseServer::~PulseServer() { server_.reset(); }

std::vector<std::string> PulseServer::ClientEnv() const {
  return {"PULSE_SERVER=" + Address(), "PULSE_RUNTIME_PATH=" + (dir_ / "run").string(),
          "XDG_RUNTIME_DIR=" + (dir_ / "run").string()};
}

bool PulseServer::Pactl(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/usr/bin/pactl"};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess pactl(argv, {}, ClientEnv());
  return pactl.Stop(0) == 0;
}

bool PulseServer::RemoveSource() { return Pactl({"unload-module", "module-pipe-source"}); }

bool PulseServer::AddSource() {
  std::vector<std::string> args{"load-module"};
  std::string words = SourceModule(pipe_);
  // One argument per word: the first blank is at 18, so "module-pipe-source" is taken and the
  // search resumes at 19. The last word has no blank after it and ends the loop.
  for (std::size_t at = 0; at < words.size();) {
    const auto space = words.find(' ', at);
    args.push_back(words.substr(at, space == std::string::npos ? std::string::npos : space - at));
    if (space == std::string::npos) break;
    at = space + 1;
  }
  return Pactl(args);
}

}  // namespace sv::testing
