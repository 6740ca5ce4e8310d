// The web page's server with short limits and raw clients in this one thread: a client that
// dawdles over its request is answered 408 and closed, a WebSocket client that never reads is
// dropped once its backlog passes the bound, and the others are served throughout. The limits
// are the server's real-time ones, made short here; Qt's loop is pumped between the clients'
// steps.

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <string>

#include "app/remote_parts.h"
#include "core/app.h"
#include "core/null_objects.h"
#include "engine/engine.h"
#include "qt/web_server.h"
#include "test_host.h"
#include "ui/panel_flags.h"
#include "ui/vfo_panel.h"
#include "web_client.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

class WebServerTest : public ::testing::Test {
 protected:
  void Open(WebServerOptions options) {
    server_ = std::make_unique<WebServer>(api_, std::move(options));
    ASSERT_EQ(server_->Listen(ListenAddress{"127.0.0.1", 0}), "");
    port_ = server_->Port();
  }
  // Runs Qt's loop until `done` holds or the deadline passes.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 5s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }
  // One whole request and its answer, the loop pumped while the client waits.
  std::string Ask(const std::string& request) {
    RawClient c("127.0.0.1", port_);
    c.Send(request);
    PumpUntil([&] {
      c.ReadFor(0ms);
      return c.Closed();
    });
    return c.Received();
  }

  TestHost host_;
  App app_{host_};
  Engine engine_{app_};
  PanelFlags flags_;
  VfoPanel vfo_{app_, flags_};
  WebApi api_{WebApiPartsOf(app_), engine_.hitStream, vfo_};
  std::unique_ptr<WebServer> server_;
  int port_ = 0;
};

TEST_F(WebServerTest, SlowClientIsAnswered408AndOthersServed) {
  WebServerOptions options;
  options.requestTime = 300ms;
  Open(options);
  RawClient head("127.0.0.1", port_);
  head.Send("GET /api/state HTTP/1.1\r\nHost: x\r\n");  // the blank line never comes
  RawClient body("127.0.0.1", port_);
  body.Send("POST /api/tune HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{\"frequency_hz\"");
  const auto start = std::chrono::steady_clock::now();
  // Meanwhile the page is served.
  EXPECT_TRUE(Ask("GET /api/state HTTP/1.1\r\nHost: x\r\n\r\n").starts_with("HTTP/1.1 200 OK"));
  ASSERT_TRUE(PumpUntil([&] {
    head.ReadFor(0ms);
    body.ReadFor(0ms);
    return head.Closed() && body.Closed();
  }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
  EXPECT_TRUE(head.Received().starts_with("HTTP/1.1 408 ")) << head.Received();
  EXPECT_TRUE(body.Received().starts_with("HTTP/1.1 408 ")) << body.Received();
  EXPECT_EQ(app_.Queue.RequestsPosted, 0u) << "half a request carries out nothing";
  EXPECT_TRUE(PumpUntil([&] { return server_->Connections() == 0; }));
}

TEST_F(WebServerTest, WebSocketThatNeverReadsIsDropped) {
  WebServerOptions options;
  options.maxSocketBacklog = 64 * 1024;
  Open(options);
  // The stalled client takes as little as the kernel lets it, and never reads.
  RawWebSocket stalled("127.0.0.1", port_);
  RawWebSocket reader("127.0.0.1", port_);
  ASSERT_TRUE(PumpUntil([&] { return server_->WebSockets() == 2 && reader.TakeHandshake(0ms); }))
      << server_->Connections();
  EXPECT_TRUE(reader.Open()) << reader.Handshake();
  int small = 4096;
  ::setsockopt(stalled.Client().Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);

  // Hits with long services: each broadcast is some 32 kB, within the bound for a client that
  // reads between them.
  std::uint64_t serial = 0;
  std::size_t readerGot = 0;
  const bool dropped = PumpUntil(
      [&] {
        for (int n = 0; n < 4; ++n) {
          HitEvent e;
          e.hit.serial = ++serial;
          e.hit.service = std::string(8000, 's');
          engine_.hitStream.Announce(e);
        }
        server_->Broadcast();
        for (std::string m = reader.Next(0ms); !m.empty(); m = reader.Next(0ms)) readerGot += m.size();
        return server_->WebSockets() == 1;
      },
      20s);
  EXPECT_TRUE(dropped) << serial << " hits sent";
  EXPECT_GT(readerGot, 64u * 1024) << "the reading client had every broadcast meanwhile";
  // The reader is still served.
  app_.SignalLevel = 5;
  std::string message;
  PumpUntil([&] {
    server_->Broadcast();
    message = reader.NextWith("\"signal\":5", 10ms);
    return !message.empty();
  });
  EXPECT_NE(message, "");
}

}  // namespace
}  // namespace sv::testing
