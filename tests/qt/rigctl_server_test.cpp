// The network port's server with raw clients on the loopback address: a client that shuts down
// its side of the connection is answered everything it sent before the connection is closed.
// The sockets are served by Qt's event loop, pumped here until what is waited for has happened.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app.h"
#include "loopback.h"
#include "platform/test_host.h"
#include "qt/rigctl_server.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

class NoPanel : public FrontPanel {
 public:
  void PostTune(std::int32_t freq, int, Flag) override { tunes.push_back(freq); }
  void SelectVfo(bool) override {}
  std::vector<std::int32_t> tunes;
};

// A client on a non-blocking socket, so that the test's one thread can serve the port between
// its own sends and reads.
class RawClient {
 public:
  explicit RawClient(int port) : fd_(ConnectLoopback(port)) {
    if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Connected() const { return fd_ >= 0; }
  // Sends what the system takes now; the rest goes out with Pump.
  void Send(const std::string& text) {
    pending_ += text;
    Pump();
  }
  // Shuts down the sending side once everything is sent, as `nc -N` does at the end of its input.
  void ShutdownWrite() {
    shutdownWrite_ = true;
    Pump();
  }
  // Moves bytes both ways without waiting.
  void Pump() {
    while (!pending_.empty()) {
      const ssize_t n = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      pending_.erase(0, static_cast<std::size_t>(n));
    }
    if (pending_.empty() && shutdownWrite_ && !shutDown_) shutDown_ = ::shutdown(fd_, SHUT_WR) == 0;
    char buf[65536];
    while (!closed_) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n > 0)
        received_.append(buf, static_cast<std::size_t>(n));
      else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        closed_ = true;
      else
        break;
    }
  }
  const std::string& Received() const { return received_; }
  bool Closed() const { return closed_; }

 private:
  int fd_;
  std::string pending_, received_;
  bool shutdownWrite_ = false, shutDown_ = false, closed_ = false;
};

class RigctlServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    app.CurFreq = 14652000;
  }
  void Open(std::unique_ptr<RigctlServer> made) {
    server = std::move(made);
    ASSERT_EQ(server->Listen(ListenAddress{"127.0.0.1", 0}), "");
  }

  // Serves the port (and moves the clients' bytes) until `done` holds; the deadline, in real
  // time, only ends a test that would otherwise wait for ever.
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds deadline = 10s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      for (RawClient* c : clients) c->Pump();
    }
    return true;
  }
  // Serves the port for a moment of real time: enough for anything already sent to be handled.
  void Settle() {
    Until([] { return false; }, 100ms);
  }
  RawClient& Connect() {
    owned.push_back(std::make_unique<RawClient>(static_cast<int>(server->Port())));
    clients.push_back(owned.back().get());
    return *owned.back();
  }
  TestHost host;
  App app{host};
  NoPanel panel;
  std::unique_ptr<RigctlServer> server;
  std::vector<std::unique_ptr<RawClient>> owned;
  std::vector<RawClient*> clients;
};

std::string Times(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST_F(RigctlServerTest, HalfClosedClientIsAnsweredEverythingThenClosed) {
  Open(std::make_unique<RigctlServer>(app, panel));
  struct Case {
    const char* name;
    std::string sent;
    std::string answers;
    int connections;  // one after the other
  };
  const Case cases[] = {
      {"a set, as printf ... | nc -N sends it", "F 146520000\n", "RPRT 0\n", 40},
      {"20000 reads, past the first chunk", Times("f\n", 20000), Times("146520000\n", 20000), 1},
      {"a last line without its line end", "f\nf", Times("146520000\n", 2), 5},
  };
  for (const Case& c : cases) {
    for (int n = 0; n < c.connections; ++n) {
      RawClient& client = Connect();
      ASSERT_TRUE(client.Connected());
      client.Send(c.sent);
      client.ShutdownWrite();
      EXPECT_TRUE(Until([&] { return client.Closed(); })) << c.name << ": the connection is closed at the end";
      EXPECT_TRUE(client.Received() == c.answers)
          << c.name << " #" << n << ": " << client.Received().size() << " bytes of answers, not " << c.answers.size();
    }
    EXPECT_TRUE(Until([&] { return server->Clients() == 0; })) << c.name;
  }
  EXPECT_EQ(panel.tunes.size(), 40u);
}

}  // namespace
}  // namespace sv::testing
