// The headless program's web page on loopback against radiosim at 9600 baud: every route, the
// state following the radio's signal, a tune on the radio's line before its answer, Scan's hits
// in the API and on the WebSocket, and HTTPS with the user's own certificate.

#include <gtest/gtest.h>

#include "web_page_fixture.h"

namespace sv::testing::web {
namespace {
TEST_F(WebPage, EveryRouteOnLoopback) {
  Start();
  HttpAnswer r = Get("/api/state");
  ASSERT_EQ(r.status, 200) << r.head;
  EXPECT_NE(r.head.find("Content-Type: application/json"), std::string::npos) << r.head;
  EXPECT_NE(r.body.find("\"radio\":{\"name\":\"Simulator\",\"protocol\":\"KENWOOD\"}"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("\"station\":\"Shack\""), std::string::npos) << r.body;
  // Start waits for the page and the frequency file, not for the radio's first answer, so this is
  // polled rather than read once.
  EXPECT_TRUE(StateBecomes([](const std::string& s) { return s.find("\"answering\":true") != std::string::npos; }));

  // The state follows the radio's signal: on for 1.5 s, off for 1.5 s.
  EXPECT_TRUE(StateBecomes([](const std::string& s) { return JsonInt(s, "signal") >= 8; })) << Get("/api/state").body;
  // JsonInt gives -1 for a missing field, so only a signal really reported as 0 passes. Having
  // seen 8 or more just before, the test knows this is a drop and not a start value.
  EXPECT_TRUE(StateBecomes([](const std::string& s) { return JsonInt(s, "signal") == 0; })) << Get("/api/state").body;

  for (const char* page : {"/", "/index.html", "/app.js", "/style.css"}) {
    r = Get(page);
    EXPECT_EQ(r.status, 200) << page;
    EXPECT_GT(r.body.size(), 100u) << page;
    EXPECT_NE(r.head.find("Content-Security-Policy: default-src 'self'"), std::string::npos) << page;
  }
  EXPECT_NE(Get("/").body.find("<html"), std::string::npos);
  r = Get("/api/log");
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("Processed Frequency File"), std::string::npos) << r.body;
  EXPECT_EQ(Get("/api/hits/summary?days=7").status, 200);
  EXPECT_EQ(Get("/api/hits?limit=5").status, 200);
  EXPECT_EQ(Get("/api/hits?limit=0").status, 400);
  r = Get("/api/recordings/one.wav");
  EXPECT_EQ(r.status, 200) << r.head;
  EXPECT_EQ(r.body, "RIFF0123456789");
  // Both ends of a range count: in the 14 bytes of "RIFF0123456789", bytes 4 to 7 are "0123". A
  // range starting at 99 lies past the end, hence the 416 below.
  r = Get("/api/recordings/one.wav", "Range: bytes=4-7\r\n");
  EXPECT_EQ(r.status, 206) << r.head;
  EXPECT_EQ(r.body, "0123");
  EXPECT_NE(r.head.find("Content-Range: bytes 4-7/14"), std::string::npos) << r.head;
  EXPECT_EQ(Get("/api/recordings/one.wav", "Range: bytes=99-\r\n").status, 416);
  EXPECT_EQ(Get("/api/recordings/none.wav").status, 404);

  struct Wrong {
    std::string method, target, body;
    int status;
  };
  // Kept only for the failure message; the check itself compares with fixed values.
  const std::string state = Get("/api/state").body;
  // An unknown path gives 404, a known path with the wrong method 405, and a body that can't be
  // used 400. 1e20 is beyond a 64-bit integer, and the "XX" row has a good frequency so that only
  // the mode can be at fault.
  const Wrong wrong[] = {
      {"GET", "/nothing", "", 404},
      {"GET", "/api/nothing", "", 404},
      {"POST", "/api/state", "{}", 405},
      {"GET", "/api/tune", "", 405},
      {"DELETE", "/api/hits", "", 405},
      {"POST", "/app.js", "", 405},
      {"POST", "/api/tune", "{\"frequency_hz\":", 400},
      {"POST", "/api/tune", "{\"frequency_hz\":1e20}", 400},
      {"POST", "/api/tune", "{\"frequency_hz\":146520000,\"mode\":\"XX\"}", 400},
      {"POST", "/api/operation", "{\"operation\":\"dance\"}", 400},
      {"POST", "/api/lockout", "{\"channel\":1000}", 400},
  };
  for (const Wrong& w : wrong) {
    r = SendHttp(client_, port_, HttpRequest(w.method, w.target, w.body));
    EXPECT_EQ(r.status, w.status) << w.method << " " << w.target << " " << w.body;
    EXPECT_TRUE(r.body.starts_with("{\"error\":")) << w.target << ": " << r.body;
  }
  const auto sameAs = [&](const std::string& s) {
    return JsonInt(s, "frequency_hz") == 146520000 && s.find("\"operation\":\"manual\"") != std::string::npos;
  };
  EXPECT_TRUE(sameAs(Get("/api/state").body)) << "nothing changed: " << Get("/api/state").body << " was " << state;

  // A tune is on the radio's line before the answer says it was carried out.
  r = Post("/api/tune", "{\"frequency_hz\": 146000000, \"mode\": \"AM\"}");
  // Counted as soon as Post returns, with no wait, so a tune answered before it was sent would
  // fail here. The frame carries the frequency in hertz padded to 11 digits.
  EXPECT_EQ(TuneFrames("00146000000"), 1) << r.body;
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.body.starts_with("{\"outcome\":\"carried_out\",\"state\":{\"frequency_hz\":146000000,\"mode\":\"AM\""))
      << r.body;
  const int step = JsonInt(Get("/api/state").body, "step_hz");
  // With a step of 0 the wait below would hold without the radio having moved.
  ASSERT_GT(step, 0);
  EXPECT_EQ(Post("/api/step", "{\"direction\":1}").status, 200);
  EXPECT_TRUE(StateBecomes([&](const std::string& s) { return JsonInt(s, "frequency_hz") == 146000000 + step; }))
      << Get("/api/state").body;

  r = Post("/api/lockout", "{\"channel\":2}");
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_NE(Get("/api/log").body.find("CH 002 0162.55000mhz locked out"), std::string::npos);
  EXPECT_EQ(Post("/api/lockout", "{\"clear\":true}").status, 200);
  // The count of one also shows that the refused lockout of channel 1000 left nothing behind.
  EXPECT_NE(Get("/api/log").body.find("Lockouts cleared (1 channel)"), std::string::npos);
}

TEST_F(WebPage, ScanFindsAHitShownInTheApiAndOnTheWebSocket) {
  Start();
  // Opened before Scan starts, so that the log line and the hit's beginning are sent while the
  // socket is listening.
  RawWebSocket ws(client_, port_);
  ASSERT_TRUE(ws.Open()) << ws.Handshake();
  const std::string hello = ws.Next(5s);
  EXPECT_TRUE(hello.starts_with("{\"type\":\"state\",\"state\":{\"frequency_hz\":")) << hello;

  const HttpAnswer r = Post("/api/operation", "{\"operation\":\"scan\"}");
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_NE(r.body.find("\"operation\":\"scan\""), std::string::npos) << r.body;
  EXPECT_NE(ws.NextWith("Starting Scan Mode", 5s), "") << "the log line";
  const std::string begin = ws.NextWith("\"type\":\"hit\",\"event\":\"begin\"", 15s);
  // Stops here because the id looked for in the rest of the test is read from this message.
  ASSERT_NE(begin, "") << Get("/api/log").body;
  const int id = JsonInt(begin, "id");
  EXPECT_GE(id, 1) << begin;
  const std::string hits = Get("/api/hits").body;
  // The comma after the number keeps id 1 from matching id 10.
  EXPECT_NE(hits.find("{\"id\":" + std::to_string(id) + ","), std::string::npos) << hits;
  EXPECT_NE(ws.NextWith("\"id\":" + std::to_string(id) + ",", 10s), "") << "the same hit's later events";
  EXPECT_NE(ws.NextWith("\"operation\":\"scan\"", 5s), "") << "the state as Scan moves";
}

// The certificate must exist before Start, which writes its path into the configuration. A skip
// comes before anything is started, and TearDown copes with that by testing both pointers.
TEST_F(WebPage, ServedOverTlsWithTheUsersCertificate) {
  const std::string openssl = Which("openssl");
  const std::string curl = Which("curl");
  if (openssl.empty() || curl.empty()) GTEST_SKIP() << "openssl and curl make and test the certificate";
  int status = -1;
  // The key has no passphrase and the subject is given, so openssl has nothing to ask for.
  RunToEnd({openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
            "-keyout", (dir_ / "key.pem").string(), "-out", (dir_ / "cert.pem").string()},
           dir_, &status);
  ASSERT_EQ(status, 0) << ReadFile(dir_ / "run.err");
  // The two lines land at the end of the [Web] section, and their presence makes Start wait for an
  // https address in the program's output.
  Start({}, "CERT_FILE=" + (dir_ / "cert.pem").string() + "\nKEY_FILE=" + (dir_ / "key.pem").string() + "\n");
  const std::string url = "https://127.0.0.1:" + std::to_string(port_);
  // -k is needed because the certificate is self-signed. The 10 s limit ends curl well before
  // RunToEnd's own 30 s.
  const std::string state = RunToEnd({curl, "-sk", "--max-time", "10", url + "/api/state"}, dir_, &status);
  EXPECT_EQ(status, 0) << ReadFile(dir_ / "run.err");
  EXPECT_NE(state.find("\"radio\":{\"name\":\"Simulator\""), std::string::npos) << state;
  // -d makes curl send a POST.
  const std::string tuned = RunToEnd({curl, "-sk", "--max-time", "10", "-d", "{\"frequency_hz\":146000000,\"mode\":\"FM\"}", url + "/api/tune"},
                                     dir_, &status);
  EXPECT_TRUE(tuned.starts_with("{\"outcome\":\"carried_out\"")) << tuned;
  EXPECT_EQ(TuneFrames("00146000000"), 1) << tuned << sim_->LogLines().size() << program_->Output();
  // Plain HTTP on the TLS port is not served.
  const HttpAnswer plain = Get("/api/state");
  // Even an error answer in plain HTTP, such as a 400, would fail this.
  EXPECT_EQ(plain.status, 0) << plain.head;
}

}  // namespace
}  // namespace sv::testing::web
