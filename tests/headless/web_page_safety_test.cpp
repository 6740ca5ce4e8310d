// The headless program's web page beyond loopback: the token asked of every request whatever it
// carries instead, cross-site requests and recording names refused, and the bounds that keep a
// hostile client (a 10 MB body, a thousand connections) from the others.

#include <gtest/gtest.h>

#include "web_page_fixture.h"

namespace sv::testing::web {
namespace {
class WebPageBeyondLoopback : public WebPage {
 protected:
  void SetUp() override {
    const std::string outside = OutsideAddress();
    Start(outside.empty() ? "0.0.0.0" : outside);
    if (HasFatalFailure()) return;
    const fs::path file = home_ / ".config/sorvanta/web-token";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << "the token is made at the first start beyond loopback";
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream(file) >> token_;
    ASSERT_EQ(token_.size(), 64u);
    EXPECT_EQ(program_->Output().find(token_), std::string::npos) << "never in the message log";
    auth_ = "Authorization: Bearer " + token_ + "\r\n";
  }
  std::string token_;
};

TEST_F(WebPageBeyondLoopback, EveryRouteNeedsTheToken) {
  ASSERT_EQ(Get("/api/state", auth_).status, 200);
  const std::string before = Get("/api/state", auth_).body;
  const int framesBefore = static_cast<int>(sim_->LogLines().size());
  const std::string wrongToken = "Authorization: Bearer " + std::string(64, '0') + "\r\n";
  const std::string wrongCookie = "Cookie: sorvanta_token=" + token_.substr(0, 63) + "x\r\n";
  struct Route {
    std::string method, target, body;
  };
  const Route routes[] = {
      {"GET", "/api/state", ""},
      {"GET", "/api/hits", ""},
      {"GET", "/api/hits/summary", ""},
      {"GET", "/api/log", ""},
      {"GET", "/api/recordings/one.wav", ""},
      {"GET", "/app.js", ""},
      {"GET", "/nothing", ""},
      {"POST", "/api/tune", "{\"frequency_hz\":146000000}"},
      {"POST", "/api/operation", "{\"operation\":\"scan\"}"},
      {"POST", "/api/lockout", "{\"channel\":1}"},
      {"POST", "/api/step", "{\"direction\":1}"},
  };
  for (const Route& route : routes) {
    for (const std::string& headers : {std::string(), wrongToken, wrongCookie, std::string("Authorization: Basic eDp5\r\n")}) {
      const HttpAnswer r = SendHttp(client_, port_, HttpRequest(route.method, route.target, route.body, headers));
      EXPECT_EQ(r.status, 401) << route.method << " " << route.target << " " << headers;
      EXPECT_TRUE(r.body.starts_with("{\"error\":")) << route.target << r.body;
    }
    // A token in the address is not taken: addresses end up in logs and histories.
    const HttpAnswer r = SendHttp(client_, port_, HttpRequest(route.method, route.target + "?token=" + token_, route.body));
    EXPECT_EQ(r.status, 401) << route.target;
  }
  EXPECT_EQ(Get("/icon.svg").status, 200) << "the login page's icon";
  HttpAnswer page = Get("/");
  EXPECT_EQ(page.status, 401);
  EXPECT_NE(page.body.find("<form"), std::string::npos) << "the login form: " << page.body;
  RawWebSocket refused(client_, port_);
  EXPECT_TRUE(refused.Handshake().starts_with("HTTP/1.1 401")) << refused.Handshake();

  std::this_thread::sleep_for(300ms);
  ASSERT_NE(before.find("\"operation\":\"manual\""), std::string::npos) << before;
  EXPECT_NE(Get("/api/state", auth_).body.find("\"operation\":\"manual\""), std::string::npos) << "no Scan started";
  EXPECT_EQ(JsonInt(Get("/api/state", auth_).body, "frequency_hz"), 146520000);
  EXPECT_EQ(Get("/api/log", auth_).body.find("locked out"), std::string::npos);
  const auto lines = sim_->LogLines();
  for (std::size_t n = static_cast<std::size_t>(framesBefore); n < lines.size(); ++n)
    EXPECT_FALSE(lines[n].starts_with("> FA")) << "no tune reached the radio: " << lines[n];

  // With the token: in the header, or in the login form's cookie.
  EXPECT_EQ(Get("/", auth_).status, 200);
  RawWebSocket ws(client_, port_, auth_);
  EXPECT_TRUE(ws.Open()) << ws.Handshake();
  const HttpAnswer login = SendHttp(client_, port_, HttpRequest("POST", "/login", "token=" + token_,
                                                                "Content-Type: application/x-www-form-urlencoded\r\n"));
  EXPECT_EQ(login.status, 303) << login.head;
  EXPECT_NE(login.head.find("Set-Cookie: sorvanta_token=" + token_ + "; Path=/; HttpOnly; SameSite=Strict"),
            std::string::npos)
      << login.head;
  EXPECT_EQ(Get("/api/state", "Cookie: sorvanta_token=" + token_ + "\r\n").status, 200);
  EXPECT_EQ(SendHttp(client_, port_, HttpRequest("POST", "/login", "token=wrong")).status, 401);
  const HttpAnswer tuned = Post("/api/tune", "{\"frequency_hz\":146000000,\"mode\":\"FM\"}", auth_);
  EXPECT_EQ(tuned.status, 200) << tuned.body;
  EXPECT_EQ(TuneFrames("00146000000"), 1);
}

TEST_F(WebPageBeyondLoopback, CrossSiteAndRecordingNamesAreRefused) {
  const std::string tune = "{\"frequency_hz\":146000000,\"mode\":\"FM\"}";
  for (const std::string& site : {std::string("Origin: http://evil.example\r\n"), std::string("Origin: null\r\n"),
                                  std::string("Sec-Fetch-Site: cross-site\r\n")}) {
    const HttpAnswer r = Post("/api/tune", tune, auth_ + site);
    EXPECT_EQ(r.status, 403) << site << r.body;
    EXPECT_EQ(Post("/login", "token=" + token_, site).status, 403) << site;
    RawWebSocket ws(client_, port_, auth_ + site);
    EXPECT_TRUE(ws.Handshake().starts_with("HTTP/1.1 403")) << site << ws.Handshake();
  }
  EXPECT_EQ(TuneFrames("00146000000"), 0);
  EXPECT_EQ(Post("/api/tune", tune, auth_ + "Origin: http://sorvanta\r\nSec-Fetch-Site: same-origin\r\n").status, 200)
      << "the page's own origin";

  // Sent as written (what curl --path-as-is sends), encoded and not.
  const std::string secret = (dir_ / "secret.txt").string();
  for (const std::string& target :
       {std::string("/api/recordings/../../../../secret.txt"), std::string("/api/recordings/%2e%2e/%2e%2e/secret.txt"),
        std::string("/api/recordings/..%2F..%2F..%2F..%2Fsecret.txt"), "/api/recordings/" + secret,
        "/api/recordings/%2F" + secret.substr(1), std::string("/api/recordings//etc/passwd"),
        std::string("/api/recordings/")}) {
    const HttpAnswer r = Get(target, auth_);
    EXPECT_EQ(r.status, 404) << target;
    EXPECT_EQ(r.body.find("not for the page"), std::string::npos) << target;
  }
  EXPECT_EQ(Get("/api/recordings/one.wav", auth_).status, 200);
}

TEST_F(WebPageBeyondLoopback, HostileClientsAreBoundedAndOthersServed) {
  const pid_t pid = program_->Pid();
  const long before = ResidentKb(pid);

  // A 10 MB body: refused from its head, the connection closed long before it is all sent.
  {
    RawClient big(client_, port_);
    ASSERT_TRUE(big.Send("POST /api/tune HTTP/1.1\r\nHost: x\r\n" + auth_ + "Content-Length: 10485760\r\n\r\n"));
    const std::string chunk(64 * 1024, 'x');
    std::size_t sent = 0;
    while (sent < 10485760 && big.Send(chunk)) sent += chunk.size();
    big.ReadFor(2s);
    EXPECT_TRUE(big.Received().starts_with("HTTP/1.1 413")) << big.Received().substr(0, 100);
    EXPECT_LT(sent, 10485760u) << "the server stopped taking the body";
  }
  const long afterBody = ResidentKb(pid);
  // Less than the body itself, even with the sanitizers' quarantine of freed memory.
  EXPECT_LT(afterBody - before, 8 * 1024) << before << " kB before, " << afterBody << " kB after the body";
  // A body that lies about its length is waited for only as long as a request may take; the
  // limit's own test is the server's; here, others are served meanwhile.
  RawClient slow(client_, port_);
  ASSERT_TRUE(slow.Send("POST /api/tune HTTP/1.1\r\nHost: x\r\n" + auth_ + "Content-Length: 100\r\n\r\n{"));
  EXPECT_EQ(Get("/api/state", auth_).status, 200);

  // A thousand connections: 32 are held, the others told at once, and the page is served again
  // once they go.
  std::vector<std::unique_ptr<RawClient>> flood;
  for (int n = 0; n < 1000; ++n) flood.push_back(std::make_unique<RawClient>(client_, port_));
  int refused = 0;
  for (auto& c : flood) {
    c->ReadFor(c->Received().empty() ? 5ms : 0ms);
    refused += c->Received().starts_with("HTTP/1.1 503");
  }
  std::this_thread::sleep_for(500ms);
  refused = 0;
  int held = 0;
  for (auto& c : flood) {
    c->ReadFor(1ms);
    if (c->Received().starts_with("HTTP/1.1 503"))
      ++refused;
    else if (c->Received().empty() && !c->Closed())
      ++held;
  }
  EXPECT_GE(refused, 1000 - 32);
  EXPECT_LE(held, 32);
  flood.clear();
  bool served = false;
  for (int n = 0; n < 100 && !served; ++n) {
    served = Get("/api/state", auth_).status == 200;
    if (!served) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(served) << "served once the flood went";

  // A thousand connections cost their sockets while they last, not a buffer each.
  const long after = ResidentKb(pid);
  EXPECT_LT(after - afterBody, kFloodKb) << afterBody << " kB before, " << after << " kB after the flood";
  std::fprintf(stderr, "resident: %ld kB at start, %ld kB after the body, %ld kB after the flood\n", before, afterBody, after);
}

}  // namespace
}  // namespace sv::testing::web
