#pragma once
// A mosquitto broker of a test's own on a free loopback port, with its configuration in the
// test's folder; ended when it goes out of scope. And mosquitto_sub as the subscriber a user
// would run, its lines ("TOPIC PAYLOAD") in a file.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "loopback.h"

namespace sv::testing {

// Where Debian puts the broker and its clients; the children are run without a shell or PATH.
inline const std::string kMosquitto = "/usr/sbin/mosquitto";
inline const std::string kMosquittoSub = "/usr/bin/mosquitto_sub";
inline const std::string kMosquittoPub = "/usr/bin/mosquitto_pub";

inline bool HaveMosquitto() {
  return std::filesystem::exists(kMosquitto) && std::filesystem::exists(kMosquittoSub) &&
         std::filesystem::exists(kMosquittoPub);
}

class Broker {
 public:
  // A persistent broker keeps its clients' sessions in `dir` across a stop and a start, as a
  // broker that restarts for an upgrade does.
  explicit Broker(const std::filesystem::path& dir, bool persistent = false)
      : dir_(dir), port_(FreePort()), persistent_(persistent) {
    Start();
  }

  void Start() {
    const auto conf = dir_ / "mosquitto.conf";
    std::ofstream(conf) << "listener " << port_ << " 127.0.0.1\nallow_anonymous true\nlog_dest none\n"
                        << (persistent_ ? "persistence true\npersistence_location " + dir_.string() + "/\n"
                                        : std::string("persistence false\n"));
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{kMosquitto, "-c", conf.string()},
                                              ChildOutput{dir_ / "broker.out", {}});
    const int fd = ConnectLoopbackWithin(port_, std::chrono::seconds{10});
    ready_ = fd >= 0;
    if (fd >= 0) ::close(fd);
  }
  void Stop() { process_.reset(); }
  bool Ready() const { return ready_; }
  int Port() const { return port_; }

 private:
  std::filesystem::path dir_;
  int port_;
  bool persistent_;
  bool ready_ = false;
  std::unique_ptr<ChildProcess> process_;
};

// mosquitto_sub -v on `topic`, printing "TOPIC PAYLOAD" a line. With a `session` name it keeps
// a session with the broker (QoS 1, not cleaned), so what is published while it is away waits
// for it.
class Subscriber {
 public:
  Subscriber(const std::filesystem::path& file, int port, const std::string& topic, const std::string& session = {})
      : file_(file), process_(Arguments(port, topic, session), ChildOutput{file, {}}) {}
  std::string Lines() { return process_.Output(); }
  bool WaitForText(const std::string& text, std::chrono::milliseconds deadline = std::chrono::seconds{20}) {
    return process_.WaitForText(text, deadline);
  }
  void Stop() { process_.Stop(SIGTERM); }

 private:
  static std::vector<std::string> Arguments(int port, const std::string& topic, const std::string& session) {
    std::vector<std::string> a = {kMosquittoSub, "-h", "127.0.0.1", "-p", std::to_string(port), "-t", topic, "-v"};
    if (!session.empty()) a.insert(a.end(), {"-c", "-i", session, "-q", "1"});
    return a;
  }
  std::filesystem::path file_;
  ChildProcess process_;
};

// One message as a user's client sends it.
inline int PublishOnce(int port, const std::string& topic, const std::string& payload) {
  ChildProcess pub({kMosquittoPub, "-h", "127.0.0.1", "-p", std::to_string(port), "-t", topic, "-m", payload}, {});
  return pub.Stop(0);
}

}  // namespace sv::testing
