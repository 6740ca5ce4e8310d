// The network port's server with raw clients on the loopback address: a client that shuts down
// its side of the connection is answered everything it sent before the connection is closed; a
// client silent for the idle limit is closed; and when every place is taken, a newcomer takes
// the place of the client silent for longest. Silence is the time since a client's last whole
// command: bytes that never make one do not count. The address list and the secret are kept. Idle time is the test host's virtual clock; the
// sockets are served by Qt's event loop, pumped here until what is waited for has happened.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/remote_parts.h"
#include "core/app.h"
#include "loopback.h"
#include "test_host.h"
#include "qt/rigctl_server.h"
#include "remote/address_allow_list.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

class NoPanel : public FrontPanel {
 public:
  RequestTicket SelectVfo(bool) override { return {}; }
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
    app.Cur.Freq = 14652000;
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
      if (loopKeepsUp && app.Queue.RequestWaiting()) app.RunRequestStep();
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
  // Asks `client` for the VFO and waits for the answer: the client has just been heard from.
  bool Heard(RawClient& client) {
    const std::size_t before = client.Received().size();
    client.Send("v\n");
    return Until([&] { return client.Received().size() >= before + 5 || client.Closed(); }) &&
           client.Received().substr(before) == "VFOA\n";
  }
  // Moves the virtual clock to `at` and lets the host's timers fire there.
  void At(std::chrono::milliseconds at) {
    host.Advance(at - host.Elapsed());
    host.Yield();
    Settle();
  }

  TestHost host;
  App app{host};
  NoPanel panel;
  // Stands in for a request loop that carries out each set at once, so that no answer waits.
  bool loopKeepsUp = false;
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
  Open(std::make_unique<RigctlServer>(RigctlPartsOf(app), panel));
  loopKeepsUp = true;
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
  EXPECT_EQ(app.Queue.RequestsPosted, 40u) << "one tune per set";
}

TEST_F(RigctlServerTest, HalfClosedClientWaitsForItsSetToBeCarriedOut) {
  Open(std::make_unique<RigctlServer>(RigctlPartsOf(app), panel));
  struct Case {
    const char* sent;
    const char* answers;
  };
  const Case cases[] = {
      {"F 145000000\nf\n", "RPRT 0\n145000000\n"},  // the read waits behind the set
      {"f\nF 145000000", "146520000\nRPRT 0\n"},     // the set is the last line, without its end
  };
  for (const Case& c : cases) {
    app.Cur.Freq = 14652000;
    RawClient& client = Connect();
    client.Send(c.sent);
    client.ShutdownWrite();
    Settle();
    EXPECT_EQ(client.Received().find("RPRT"), std::string::npos) << c.sent << ": answered once carried out";
    EXPECT_FALSE(client.Closed()) << c.sent << ": the connection stays open for it";
    // The request loop tunes.
    app.RunRequestStep();
    EXPECT_TRUE(Until([&] { return client.Closed(); })) << c.sent;
    EXPECT_EQ(client.Received(), c.answers);
  }
}

TEST_F(RigctlServerTest, ClientSilentForAMinuteIsClosed) {
  Open(std::make_unique<RigctlServer>(RigctlPartsOf(app), panel));
  RawClient& a = Connect();
  RawClient& b = Connect();
  ASSERT_TRUE(Heard(a));
  ASSERT_TRUE(Heard(b));
  At(30s);
  ASSERT_TRUE(Heard(b));
  At(59s);
  EXPECT_FALSE(a.Closed()) << "silent for less than a minute";
  At(60s);
  EXPECT_TRUE(Until([&] { return a.Closed(); }, 2s)) << "silent for a minute";
  EXPECT_FALSE(b.Closed());
  ASSERT_TRUE(Heard(b)) << "the other client is still served";
  At(119s);
  EXPECT_FALSE(b.Closed());
  At(120s);
  EXPECT_TRUE(Until([&] { return b.Closed(); }, 2s));
  EXPECT_EQ(server->Clients(), 0u);
}

TEST_F(RigctlServerTest, NewcomerTakesThePlaceOfTheClientSilentForLongest) {
  Open(std::make_unique<RigctlServer>(RigctlPartsOf(app), panel));
  std::vector<RawClient*> first;
  for (std::size_t n = 0; n < RigctlServer::kMaxClients; ++n) first.push_back(&Connect());
  ASSERT_TRUE(Until([&] { return server->Clients() == RigctlServer::kMaxClients; }));
  // Each is heard from at a time of its own; client 5 longest ago, then client 2.
  std::vector<std::size_t> order = {5, 2};
  for (std::size_t n = 0; n < first.size(); ++n)
    if (n != 5 && n != 2) order.push_back(n);
  for (std::size_t i = 0; i < order.size(); ++i) {
    At(std::chrono::seconds(i + 1));
    ASSERT_TRUE(Heard(*first[order[i]])) << order[i];
  }
  for (int expectedOut : {5, 2}) {
    RawClient& newcomer = Connect();
    EXPECT_TRUE(Heard(newcomer)) << "the newcomer is served";
    for (std::size_t n = 0; n < first.size(); ++n)
      EXPECT_EQ(first[n]->Closed(), static_cast<int>(n) == expectedOut || (expectedOut == 2 && n == 5)) << n;
    EXPECT_EQ(server->Clients(), RigctlServer::kMaxClients);
  }
}

TEST_F(RigctlServerTest, IdleLimitAsConfigured) {
  struct Case {
    std::chrono::seconds limit;
    std::chrono::seconds silent;
    bool closed;
  };
  const Case cases[] = {{5s, 4s, false}, {5s, 5s, true},          {3600s, 3599s, false},
                        {3600s, 3600s, true}, {0s, 86400s, false}};  // 0: never for silence alone
  // The cases wait out more than a day of silence between them.
  host.SetTimeBound(std::chrono::hours{30});
  for (const Case& c : cases) {
    Open(std::make_unique<RigctlServer>(RigctlPartsOf(app), panel, c.limit));
    RawClient& client = Connect();
    ASSERT_TRUE(Heard(client));
    const auto heard = host.Elapsed();
    At(heard + c.silent);
    if (c.closed) Until([&] { return client.Closed(); }, 2s);
    EXPECT_EQ(client.Closed(), c.closed) << c.limit.count() << " s limit, " << c.silent.count() << " s silent";
    EXPECT_EQ(server->Clients(), c.closed ? 0u : 1u);
  }
}

TEST_F(RigctlServerTest, ClientsThatNeverCompleteACommandKeepNoPlaceFromOneThatPolls) {
  struct Case {
    const char* others;  // what the clients that hold the other places send
    const char* secret;  // the port's, which the logger gives and they do not
  };
  const Case cases[] = {{"x", ""}, {"f\n", "Zq8-secret"}};
  host.SetTimeBound(std::chrono::hours{1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.others);
    const auto t0 = host.Elapsed();
    Open(std::make_unique<RigctlServer>(RigctlPartsOf(app), panel));
    server->SetAccess(c.secret, AddressAllowList{});
    // Every place taken: clients that send a byte now and then and never a line (or commands
    // the port refuses without its secret), and a logger that polls.
    std::vector<RawClient*> others;
    for (std::size_t n = 0; n + 1 < RigctlServer::kMaxClients; ++n) others.push_back(&Connect());
    ASSERT_TRUE(Until([&] { return server->Clients() == RigctlServer::kMaxClients - 1; }));
    At(t0 + 1s);
    RawClient& logger = Connect();
    if (*c.secret != '\0') {
      logger.Send(std::string("\\password ") + c.secret + "\n");
      ASSERT_TRUE(Until([&] { return logger.Received() == "RPRT 0\n"; })) << logger.Received();
    }
    ASSERT_TRUE(Heard(logger));
    EXPECT_EQ(server->Clients(), RigctlServer::kMaxClients) << "every place is served at once";
    for (auto t = 2s; t <= 5s; t += 1s) {
      At(t0 + t);
      for (RawClient* o : others) o->Send(c.others);
      Settle();
    }
    // A newcomer makes way for itself: one of the others goes, not the logger whose poll is older
    // than everything they sent.
    RawClient& newcomer = Connect();
    if (*c.secret != '\0') newcomer.Send(std::string("\\password ") + c.secret + "\n");
    EXPECT_TRUE(Until([&] { return newcomer.Received().size() >= (*c.secret != '\0' ? 7u : 0u); }));
    EXPECT_TRUE(Heard(newcomer));
    EXPECT_FALSE(logger.Closed()) << "the client that works keeps its place";
    EXPECT_TRUE(Heard(logger));
    EXPECT_EQ(std::count_if(others.begin(), others.end(), [](RawClient* o) { return o->Closed(); }), 1);
    // A minute after they connected the others are idle, however lately they sent.
    At(t0 + 30s);
    ASSERT_TRUE(Heard(logger));
    At(t0 + 59s);
    for (RawClient* o : others) o->Send(c.others);
    Settle();
    At(t0 + 60s);
    EXPECT_TRUE(Until([&] { return server->Clients() == 2; }, 2s)) << server->Clients();
    EXPECT_TRUE(Heard(logger));
    EXPECT_TRUE(Heard(newcomer));
    clients.clear();
  }
}

TEST_F(RigctlServerTest, AddressesLeftOffTheListAreClosedUnanswered) {
  struct Case {
    const char* allow;
    bool served;
  };
  for (const Case c : {Case{"10.0.0.0/8, ::1", false}, Case{"127.0.0.0/8", true}, Case{"127.0.0.1/32", true},
                       Case{"", true}}) {
    std::string error;
    auto allow = AddressAllowList::Parse(c.allow, error);
    ASSERT_TRUE(allow) << error;
    Open(std::make_unique<RigctlServer>(RigctlPartsOf(app), panel));
    server->SetAccess("", *allow);
    RawClient& client = Connect();
    client.Send("f\n");
    if (c.served) {
      EXPECT_TRUE(Until([&] { return client.Received() == "146520000\n"; })) << c.allow;
    } else {
      EXPECT_TRUE(Until([&] { return client.Closed(); })) << c.allow;
      EXPECT_EQ(client.Received(), "") << c.allow;
      EXPECT_EQ(server->Clients(), 0u);
    }
  }
}

TEST_F(RigctlServerTest, ClientsGiveTheSecretFirst) {
  Open(std::make_unique<RigctlServer>(RigctlPartsOf(app), panel));
  server->SetAccess("Zq8-secret", AddressAllowList{});
  RawClient& guesser = Connect();
  guesser.Send("f\n\\password a\n\\password b\n\\password c\nf\n");
  EXPECT_TRUE(Until([&] { return guesser.Closed(); })) << "three wrong secrets close the connection";
  EXPECT_EQ(guesser.Received(), "RPRT -19\nRPRT -19\nRPRT -19\nRPRT -19\n");
  RawClient& user = Connect();
  user.Send("\\password Zq8-secret\nf\n");
  EXPECT_TRUE(Until([&] { return user.Received() == "RPRT 0\n146520000\n"; })) << user.Received();
}

}  // namespace
}  // namespace sv::testing
