// The headless program's web page against radiosim at 9600 baud: every route, the state
// following the radio's signal, a tune on the radio before its answer, Scan's hits in the API
// and on the WebSocket; and, beyond loopback, the token asked of every request and the bounds
// that keep a hostile client from the others.

#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <charconv>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "loopback.h"
#include "radiosim_run.h"
#include "scratch_dir.h"
#include "web_client.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An IPv4 address of this machine that is not loopback, else 0.0.0.0 (reached through loopback:
// what counts is where the page listens, not where a client comes from).
std::string OutsideAddress() {
  ifaddrs* list = nullptr;
  std::string found;
  if (::getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a != nullptr && found.empty(); a = a->ifa_next) {
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK) ||
          !(a->ifa_flags & IFF_UP))
        continue;
      char text[INET_ADDRSTRLEN];
      ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
      found = text;
    }
    ::freeifaddrs(list);
  }
  return found;
}

// What a thousand short connections may leave resident: the sanitizers keep freed memory in
// quarantine, so their build is allowed more.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kFloodKb = 48 * 1024;
#else
constexpr long kFloodKb = 8 * 1024;
#endif

long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

// The first whole number named `key` in the JSON text; -1 when there is none.
long long JsonInt(const std::string& json, const std::string& key) {
  const std::string name = "\"" + key + "\":";
  const std::size_t at = json.find(name);
  if (at == std::string::npos) return -1;
  long long value = -1;
  const char* from = json.data() + at + name.size();
  const auto r = std::from_chars(from, json.data() + json.size(), value);
  return r.ec == std::errc{} ? value : -1;
}

class WebPage : public ::testing::Test {
 protected:
  // `listen` empty: 127.0.0.1.
  void Start(const std::string& listen = {}, const std::string& webKeys = {}) {
    const fs::path config = home_ / ".config" / "sorvanta";
    fs::create_directories(config);
    sim_ = std::make_unique<RadioSim>(SV_RADIOSIM, dir_, "kenwood",
                                      std::vector<std::string>{"--baud", "9600", "--freq", "146.52", "--signal",
                                                               "146.52:9:1500:1500", "--signal", "162.55:7:1000:1000"});
    ASSERT_TRUE(sim_->Ready()) << ReadFile(dir_ / "sim.out");
    fs::create_symlink(sim_->Link(), config / "com1");
    std::ofstream(config / "SORVANTA.INI") << "[Radio0]\nNAME=Simulator\nPROTOCOL=2\nPORT=1\nBAUD=4\nDETECT=2\n"
                                              "[GLOBALS]\nLOGGING=1\n[Web]\nSTATION=Shack\n"
                                           << webKeys;
    std::ofstream(dir_ / "channels.frq") << "1 146.52 FM 0 0 VALID NODELAY \n2 162.55 FM 0 0 VALID NODELAY \n";
    fs::create_directories(home_ / ".local/share/sorvanta/recordings");
    std::ofstream(home_ / ".local/share/sorvanta/recordings/one.wav") << "RIFF0123456789";
    std::ofstream(dir_ / "secret.txt") << "not for the page";
    port_ = FreePort();
    address_ = listen.empty() ? "127.0.0.1" : listen;
    client_ = address_ == "0.0.0.0" ? "127.0.0.1" : address_;
    const std::string where = address_ + ":" + std::to_string(port_);
    program_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{SV_SORVANTA_BIN, "--headless", (dir_ / "channels.frq").string(), "--web", where},
        ChildOutput{dir_ / "out.txt", dir_ / "err.txt"},
        std::vector<std::string>{"HOME=" + home_.string(), "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "XDG_DATA_HOME=",
                                 "DISPLAY=", "WAYLAND_DISPLAY="});
    ASSERT_TRUE(program_->WaitForText("web page open on " + std::string(webKeys.empty() ? "http" : "https") + "://" + where)) << program_->Output() << program_->Errors();
    ASSERT_TRUE(program_->WaitForText("Processed Frequency File")) << program_->Output();
  }
  void TearDown() override {
    if (program_) {
      EXPECT_EQ(program_->Stop(SIGTERM), 0) << program_->Errors();
    }
    if (sim_) sim_->Stop();
  }

  HttpAnswer Get(const std::string& target, const std::string& headers = {}) {
    return SendHttp(client_, port_, HttpRequest("GET", target, {}, headers));
  }
  HttpAnswer Post(const std::string& target, const std::string& body, const std::string& headers = {}) {
    return SendHttp(client_, port_, HttpRequest("POST", target, body, headers));
  }
  // Asks for the state until `ok` holds.
  bool StateBecomes(const std::function<bool(const std::string&)>& ok, std::chrono::milliseconds deadline = 15s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
      if (ok(Get("/api/state", auth_).body)) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  int TuneFrames(const std::string& hz11) const { return sim_->Count("> FA" + hz11 + ";"); }

  ScratchDir scratch_{"sv-webpage"};
  fs::path dir_ = scratch_.path();
  fs::path home_ = dir_ / "home";
  std::unique_ptr<RadioSim> sim_;
  std::unique_ptr<ChildProcess> program_;
  std::string address_;
  std::string client_;
  std::string auth_;  // headers that carry the token
  int port_ = 0;
};

TEST_F(WebPage, EveryRouteOnLoopback) {
  Start();
  HttpAnswer r = Get("/api/state");
  ASSERT_EQ(r.status, 200) << r.head;
  EXPECT_NE(r.head.find("Content-Type: application/json"), std::string::npos) << r.head;
  EXPECT_NE(r.body.find("\"radio\":{\"name\":\"Simulator\",\"protocol\":\"KENWOOD\"}"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("\"station\":\"Shack\""), std::string::npos) << r.body;
  EXPECT_TRUE(StateBecomes([](const std::string& s) { return s.find("\"answering\":true") != std::string::npos; }));

  // The state follows the radio's signal: on for 1.5 s, off for 1.5 s.
  EXPECT_TRUE(StateBecomes([](const std::string& s) { return JsonInt(s, "signal") >= 8; })) << Get("/api/state").body;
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
  const std::string state = Get("/api/state").body;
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
  EXPECT_EQ(TuneFrames("00146000000"), 1) << r.body;
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.body.starts_with("{\"outcome\":\"carried_out\",\"state\":{\"frequency_hz\":146000000,\"mode\":\"AM\""))
      << r.body;
  const int step = JsonInt(Get("/api/state").body, "step_hz");
  ASSERT_GT(step, 0);
  EXPECT_EQ(Post("/api/step", "{\"direction\":1}").status, 200);
  EXPECT_TRUE(StateBecomes([&](const std::string& s) { return JsonInt(s, "frequency_hz") == 146000000 + step; }))
      << Get("/api/state").body;

  r = Post("/api/lockout", "{\"channel\":2}");
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_NE(Get("/api/log").body.find("CH 002 0162.55000mhz locked out"), std::string::npos);
  EXPECT_EQ(Post("/api/lockout", "{\"clear\":true}").status, 200);
  EXPECT_NE(Get("/api/log").body.find("Lockouts cleared (1 channel)"), std::string::npos);
}

TEST_F(WebPage, ScanFindsAHitShownInTheApiAndOnTheWebSocket) {
  Start();
  RawWebSocket ws(client_, port_);
  ASSERT_TRUE(ws.Open()) << ws.Handshake();
  const std::string hello = ws.Next(5s);
  EXPECT_TRUE(hello.starts_with("{\"type\":\"state\",\"state\":{\"frequency_hz\":")) << hello;

  const HttpAnswer r = Post("/api/operation", "{\"operation\":\"scan\"}");
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_NE(r.body.find("\"operation\":\"scan\""), std::string::npos) << r.body;
  EXPECT_NE(ws.NextWith("Starting Scan Mode", 5s), "") << "the log line";
  const std::string begin = ws.NextWith("\"type\":\"hit\",\"event\":\"begin\"", 15s);
  ASSERT_NE(begin, "") << Get("/api/log").body;
  const int id = JsonInt(begin, "id");
  EXPECT_GE(id, 1) << begin;
  const std::string hits = Get("/api/hits").body;
  EXPECT_NE(hits.find("{\"id\":" + std::to_string(id) + ","), std::string::npos) << hits;
  EXPECT_NE(ws.NextWith("\"id\":" + std::to_string(id) + ",", 10s), "") << "the same hit's later events";
  EXPECT_NE(ws.NextWith("\"operation\":\"scan\"", 5s), "") << "the state as Scan moves";
}

// The program's path on PATH, empty when there is none (children are run without a shell).
std::string Which(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

// What a program printed, run to its end.
std::string RunToEnd(const std::vector<std::string>& argv, const fs::path& dir, int* status = nullptr) {
  ChildProcess child(argv, ChildOutput{dir / "run.out", dir / "run.err"});
  const int rc = child.Stop(0, 30s);
  if (status) *status = rc;
  return ReadFile(dir / "run.out");
}

TEST_F(WebPage, ServedOverTlsWithTheUsersCertificate) {
  const std::string openssl = Which("openssl");
  const std::string curl = Which("curl");
  if (openssl.empty() || curl.empty()) GTEST_SKIP() << "openssl and curl make and test the certificate";
  int status = -1;
  RunToEnd({openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
            "-keyout", (dir_ / "key.pem").string(), "-out", (dir_ / "cert.pem").string()},
           dir_, &status);
  ASSERT_EQ(status, 0) << ReadFile(dir_ / "run.err");
  Start({}, "CERT_FILE=" + (dir_ / "cert.pem").string() + "\nKEY_FILE=" + (dir_ / "key.pem").string() + "\n");
  const std::string url = "https://127.0.0.1:" + std::to_string(port_);
  const std::string state = RunToEnd({curl, "-sk", "--max-time", "10", url + "/api/state"}, dir_, &status);
  EXPECT_EQ(status, 0) << ReadFile(dir_ / "run.err");
  EXPECT_NE(state.find("\"radio\":{\"name\":\"Simulator\""), std::string::npos) << state;
  const std::string tuned = RunToEnd({curl, "-sk", "--max-time", "10", "-d", "{\"frequency_hz\":146000000,\"mode\":\"FM\"}", url + "/api/tune"},
                                     dir_, &status);
  EXPECT_TRUE(tuned.starts_with("{\"outcome\":\"carried_out\"")) << tuned;
  EXPECT_EQ(TuneFrames("00146000000"), 1) << tuned << sim_->LogLines().size() << program_->Output();
  // Plain HTTP on the TLS port is not served.
  const HttpAnswer plain = Get("/api/state");
  EXPECT_EQ(plain.status, 0) << plain.head;
}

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
}  // namespace sv::testing
