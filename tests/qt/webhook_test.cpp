// Webhooks posted to a small HTTP server of the test's own on loopback: the hit's JSON arrives;
// an address that fails is tried again with back-off and logged once for its outage.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>

#include <string>
#include <vector>

#include "loopback.h"
#include "qt/webhook_sender.h"
#include "qt_loop.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

// Answers each POST with the next status of its list (200 once the list is used up) and keeps
// what was posted.
class HttpStandIn {
 public:
  // Port 0 lets the system choose a free port, which Port() then reports, so tests running side by
  // side do not collide.
  explicit HttpStandIn(std::vector<int> statuses = {}) : statuses_(std::move(statuses)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      // One signal may stand for several waiting connections, so the queue is emptied each time.
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] { Read(s); });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  int Port() const { return server_.serverPort(); }
  std::vector<std::string> requests;  // head and body
  // Entries match those of requests by index, and posts answered with an error status are kept as
  // well.
  std::vector<std::string> bodies;

 private:
  // A request may arrive in pieces, so bytes are gathered per socket and nothing is recorded or
  // answered until the head and the whole body are there.
  void Read(QTcpSocket* s) {
    std::string& buf = buffers_[s];
    buf += s->readAll().toStdString();
    const auto head = buf.find("\r\n\r\n");
    if (head == std::string::npos) return;
    std::size_t length = 0;
    // The name with its colon and space is 16 characters long. A match after the head belongs to
    // the body and is ignored; with no such header the length stays 0.
    if (const auto at = buf.find("Content-Length: "); at != std::string::npos && at < head)
      length = std::stoul(buf.substr(at + 16));
    // The 4 is the blank line's two line ends: a head of 100 bytes and a body of 7 need 111.
    if (buf.size() < head + 4 + length) return;
    requests.push_back(buf.substr(0, head));
    bodies.push_back(buf.substr(head + 4, length));
    buf.clear();
    const int status = next_ < statuses_.size() ? statuses_[next_++] : 200;
    s->write(QByteArray::fromStdString("HTTP/1.1 " + std::to_string(status) +
                                       " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    // Closes only after the answer just written has been sent.
    s->disconnectFromHost();
  }

  QTcpServer server_;
  std::vector<int> statuses_;
  std::size_t next_ = 0;
  std::map<QTcpSocket*, std::string> buffers_;
};

class Webhooks : public ::testing::Test {
 protected:
  // Short waits keep the retries within the tests' deadlines.
  Webhooks() {
    sender.SetBackOff(50ms);
    sender.SetTimeout(2000ms);
  }
  // Declared before the sender, whose callback writes to it, so that it is destroyed after the
  // sender.
  std::vector<std::string> log;
  WebhookSender sender{[this](const std::string& line) { log.push_back(line); }};
  std::string Logged() const {
    std::string all;
    for (const auto& l : log) all += l + "\n";
    return all;
  }
};

TEST_F(Webhooks, TheHitArrivesAsJson) {
  HttpStandIn server;
  const std::string json = R"({"event":"begin","id":"r-1","channel":12,"frequency_hz":146520000})";
  sender.Post("http://127.0.0.1:" + std::to_string(server.Port()) + "/hook?key=secret", json);
  // The body is here before the sender has its answer, so both are waited for.
  ASSERT_TRUE(RunLoopUntil([&] { return !server.bodies.empty() && sender.Queued() == 0; }, 10s)) << Logged();
  EXPECT_EQ(server.bodies[0], json);
  EXPECT_TRUE(server.requests[0].starts_with("POST /hook?key=secret HTTP/1.1")) << server.requests[0];
  EXPECT_NE(server.requests[0].find("Content-Type: application/json"), std::string::npos) << server.requests[0];
  EXPECT_TRUE(log.empty()) << Logged();
}

TEST_F(Webhooks, AFailingAddressIsTriedAgainAndItsOutageIsOneLineEachWay) {
  // The first post takes 503, 503 and then 200, and the second takes 200 at once: four bodies in
  // all. The second is held back until the first has gone through, which keeps the posts in order.
  HttpStandIn server({503, 503});
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/hook?key=secret";
  sender.Post(url, "{\"n\":1}");
  sender.Post(url, "{\"n\":2}");
  ASSERT_TRUE(RunLoopUntil([&] { return server.bodies.size() == 4 && sender.Queued() == 0; }, 10s))
      << server.bodies.size() << Logged();
  EXPECT_EQ(server.bodies, (std::vector<std::string>{"{\"n\":1}", "{\"n\":1}", "{\"n\":1}", "{\"n\":2}"}));
  ASSERT_EQ(log.size(), 2u) << Logged();
  // Log lines name the address by scheme, host and port alone, without path or query.
  const std::string where = "http://127.0.0.1:" + std::to_string(server.Port());
  EXPECT_EQ(log[0], "Webhook " + where + " failing (HTTP status 503): trying again with back-off");
  EXPECT_EQ(log[1], "Webhook " + where + " answers again");
  EXPECT_EQ(Logged().find("secret"), std::string::npos) << "the address's key is never logged";
}

TEST_F(Webhooks, AServerThatIsDownIsRetriedAndLoggedOnce) {
  // Nothing listens on this port, so every attempt fails to connect.
  const int port = FreePort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/hook";
  sender.Post(url, "{\"n\":1}");
  sender.Post(url, "{\"n\":2}");
  // The queue empties although nothing was delivered: the sender gives up on a post in the end.
  // With no recovery there is one line for both posts.
  ASSERT_TRUE(RunLoopUntil([&] { return sender.Queued() == 0; }, 20s)) << Logged();
  ASSERT_EQ(log.size(), 1u) << Logged();
  EXPECT_TRUE(log[0].starts_with("Webhook http://127.0.0.1:" + std::to_string(port) + " failing (")) << log[0];
}

TEST_F(Webhooks, OnlyHttpAddressesAreTaken) {
  // Other schemes are turned away inside Post itself, with one log line each, so the loop need not
  // run.
  sender.Post("file:///etc/passwd", "{}");
  sender.Post("ftp://example.org/x", "{}");
  EXPECT_EQ(sender.Queued(), 0u);
  EXPECT_EQ(log.size(), 2u) << Logged();
}

}  // namespace
}  // namespace sv::testing
