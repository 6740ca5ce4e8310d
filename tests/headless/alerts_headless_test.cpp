// Alert rules in the headless program on a Kenwood radiosim at 9600 baud with a signal that
// comes and goes: a rule's program runs at each hit's beginning, another's at its end with the
// hit log's duration, and a rule with the default limit fires once for a channel that keeps
// hitting.

#include <gtest/gtest.h>

#include <signal.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <mutex>
#include <sstream>
#include <thread>

#include "mqtt_receiver.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs the built program through Receiver with an [Alerts] section and judges its rules by what
// they leave behind: lines the probe program writes to a file, or bodies posted to a loopback HTTP
// server. Each test polls for that evidence for at most 20 s and stops the program with SIGTERM.
// Two of the tests then compare the evidence with the hit log. Runs and Item take the probe's file
// apart, while HookServer gathers posts on a thread of its own.
std::vector<std::string> Runs(const fs::path& file) {
  std::vector<std::string> out;
  std::istringstream in(ReadFile(file));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Returns the text between "name=" and the next 0x1F byte, or the end of the run for its last
// item. "(none)" marks a missing item, which keeps it apart from one that is present but empty.
std::string Item(const std::string& run, const std::string& name) {
  const auto at = run.find(name + "=");
  if (at == std::string::npos) return "(none)";
  const auto from = at + name.size() + 1;
  return run.substr(from, run.find('\x1f', from) - from);
}

TEST(AlertsHeadless, RulesRunTheirProgramsOnRealHits) {
  ScratchDir scratch("sv-alerts-headless");
  const fs::path dir = scratch / "rx";
  const fs::path begins = scratch / "begins.txt", ends = scratch / "ends.txt", once = scratch / "once.txt";
  // Every key gets the rule's number, so n = 2 gives RULE2_NAME=r2. SV_ALERT_PROBE has to be a
  // string literal, as it is joined to its neighbours, and each line in `more` must bring its own
  // newline.
  auto rule = [](int n, const std::string& args, const std::string& more) {
    const std::string k = "RULE" + std::to_string(n) + "_";
    return k + "NAME=r" + std::to_string(n) + "\n" + k + "PROGRAM=" SV_ALERT_PROBE "\n" + k + "ARGUMENTS=" + args +
           " ok\n" + k + "NOTIFY=0\n" + more;
  };
  // COUNT has to match the number of rules. LIMIT=0 lets rules 1 and 2 fire on every hit; rule 3
  // leaves it out to get the default.
  const std::string rules = "[Alerts]\nCOUNT=3\n" + rule(1, begins.string(), "RULE1_CHANNELS=1\nRULE1_LIMIT=0\n") +
                            rule(2, ends.string(), "RULE2_AT_END=1\nRULE2_LIMIT=0\n") +
                            rule(3, once.string(), "RULE3_WORDS=simplex\n");
  Receiver rx(dir, 0, "", "1 146.52 FM 0 0 VALID NODELAY \nSCAN\n", {"146.52:12:600:600"}, rules);
  ASSERT_TRUE(rx.program) << ReadFile(dir / "sim.out");
  const auto end = std::chrono::steady_clock::now() + 20s;
  // Both files must fill up, because a hit's end comes later than its beginning. On a timeout the
  // loop just ends and the size checks below report it.
  while (std::chrono::steady_clock::now() < end && (Runs(begins).size() < 3 || Runs(ends).size() < 2))
    std::this_thread::sleep_for(50ms);
  ASSERT_EQ(rx.program->Stop(SIGTERM), 0);
  const auto b = Runs(begins), e = Runs(ends), o = Runs(once);
  ASSERT_GE(b.size(), 3u) << rx.Log();
  ASSERT_GE(e.size(), 2u) << rx.Log();
  for (const std::string& run : b) {
    EXPECT_EQ(Item(run, "SORVANTA_CHANNEL"), "1");
    EXPECT_EQ(Item(run, "SORVANTA_FREQUENCY_HZ"), "146520000");
    EXPECT_EQ(Item(run, "SORVANTA_MODE"), "FM");
    EXPECT_EQ(Item(run, "SORVANTA_SERVICE"), "Amateur 2 m FM simplex calling");
    // Empty, not "(none)": the item has to be there even when it has no value.
    EXPECT_EQ(Item(run, "SORVANTA_AUDIO"), "");
    EXPECT_EQ(Item(run, "stdin"), "eof");
  }
  // The end's runs carry the hit log's duration and strength: each is a row of the log.
  const std::string csv = rx.HitLog();
  for (const std::string& run : e) {
    // Rebuilds the log's row from the run's own items. The closing newline ties the audio item to
    // the end of the row, and a missing item would put "(none)" in it and fail the search.
    const std::string row = Item(run, "SORVANTA_START") + "," + Item(run, "SORVANTA_DURATION_S") + ",1,146.52000,FM," +
                            Item(run, "SORVANTA_STRENGTH") + ",Amateur 2 m FM simplex calling," +
                            Item(run, "SORVANTA_AUDIO") + "\n";
    EXPECT_NE(csv.find(row), std::string::npos) << row << csv;
  }
  // Rule 1 has run at least three times on this same channel by now, and the wait above ends well
  // inside the 60 s.
  EXPECT_EQ(o.size(), 1u) << "one alert per rule per channel within its 60 s";
  EXPECT_EQ(rx.Log().find("Alert program"), std::string::npos) << rx.Log();
}

// Whether a process has ended (gone, or a zombie waiting for whoever adopted it).
bool Ended(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return true;
  // The process name stands in parentheses and may itself hold a ')', so the last one counts. In
  // "412 (hang) S 1" it is at index 9 and the state letter at 11.
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

TEST(AlertsHeadless, ARulesProgramDoesNotOutliveTheProgram) {
  ScratchDir scratch("sv-alerts-orphan");
  const fs::path file = scratch / "hang.txt";
  const std::string rules = "[Alerts]\nCOUNT=1\nRULE1_NAME=hang\nRULE1_NOTIFY=0\nRULE1_PROGRAM=" SV_ALERT_PROBE
                            "\nRULE1_ARGUMENTS=" + file.string() + " hang\n";
  Receiver rx(scratch / "rx", 0, "", "1 146.52 FM 0 0 VALID NODELAY \nSCAN\n", {"146.52:12:600:600"}, rules);
  ASSERT_TRUE(rx.program);
  const auto end = std::chrono::steady_clock::now() + 20s;
  // Waiting for the newline keeps a half-written pid from being read.
  while (std::chrono::steady_clock::now() < end && ReadFile(file).find('\n') == std::string::npos)
    std::this_thread::sleep_for(50ms);
  const std::string line = ReadFile(file);
  ASSERT_TRUE(line.starts_with("pid ")) << line << rx.Log();
  const int pid = std::stoi(line.substr(4));
  // Without this, a program that had ended by itself would pass the check after the stop.
  ASSERT_FALSE(Ended(pid));
  ASSERT_EQ(rx.program->Stop(SIGTERM), 0);
  const auto gone = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < gone && !Ended(pid)) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(Ended(pid)) << "the rule's program still runs after the program's exit";
  // Keeps a failed test from leaving the hanging program behind.
  if (!Ended(pid)) ::kill(pid, SIGKILL);
}

// A one-connection-at-a-time HTTP server on loopback that keeps every body posted to it.
class HookServer {
 public:
  HookServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one and getsockname tells which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 8);
    // Started last, when the socket listens and port_ is set.
    thread_ = std::thread([this] { Serve(); });
  }
  ~HookServer() {
    stop_ = true;
    // Serve uses fd_ until it returns, so the join comes before the close. An idle server sees
    // stop_ within about 50 ms; a request in progress can take up to its 5 s.
    thread_.join();
    ::close(fd_);
  }
  int Port() const { return port_; }
  std::vector<std::string> Bodies() {
    std::lock_guard lock(mutex_);
    return bodies_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string in;
      const auto end = std::chrono::steady_clock::now() + 5s;
      std::size_t head = std::string::npos, length = 0;
      while (std::chrono::steady_clock::now() < end) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 50) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<std::size_t>(n));
        // Searches all bytes so far, since the blank line that ends the header may be split
        // between two reads.
        head = in.find("\r\n\r\n");
        if (head == std::string::npos) continue;
        const auto at = in.find("Content-Length: ");
        // Only a match inside the header counts, not the same words in a body; without one the
        // length is 0.
        length = at != std::string::npos && at < head ? std::stoul(in.substr(at + 16)) : 0;
        // The 4 is the blank line's "\r\n\r\n": a header ending at 120 with a length of 200 is
        // complete at 324 bytes.
        if (in.size() >= head + 4 + length) break;
      }
      if (head != std::string::npos) {
        std::lock_guard lock(mutex_);
        bodies_.push_back(in.substr(head + 4, length));
      }
      const std::string reply = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
      (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  // Guards bodies_, which Serve fills while the test polls Bodies for a copy.
  std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::thread thread_;
};

TEST(AlertsHeadless, AWebhookRulePostsEachHitAsJson) {
  ScratchDir scratch("sv-alerts-webhook");
  // Declared before the Receiver, so it is destroyed after it, and its port is known when the
  // rules are written.
  HookServer server;
  // AT_END=1 is why each body's event must be "end"; LIMIT=0 lets a second post come within the
  // wait.
  const std::string rules = "[Alerts]\nCOUNT=1\nRULE1_NAME=hook\nRULE1_NOTIFY=0\nRULE1_LIMIT=0\nRULE1_AT_END=1\n"
                            "RULE1_WEBHOOK=http://127.0.0.1:" + std::to_string(server.Port()) + "/scanner\n";
  Receiver rx(scratch / "rx", 0, "", "1 146.52 FM 0 0 VALID NODELAY \nSCAN\n", {"146.52:12:600:600"}, rules);
  ASSERT_TRUE(rx.program);
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < end && server.Bodies().size() < 2) std::this_thread::sleep_for(50ms);
  ASSERT_EQ(rx.program->Stop(SIGTERM), 0);
  const auto bodies = server.Bodies();
  ASSERT_GE(bodies.size(), 2u) << rx.Log();
  const std::string csv = rx.HitLog();
  for (const std::string& body : bodies) {
    EXPECT_EQ(Field(body, "event"), "end") << body;
    EXPECT_EQ(Field(body, "frequency_hz"), "146520000") << body;
    // The start time followed by a comma ties the post to a row of the hit log.
    EXPECT_NE(csv.find(Field(body, "start") + ","), std::string::npos) << body << csv;
  }
  EXPECT_EQ(rx.Log().find("Webhook"), std::string::npos) << rx.Log();
}

}  // namespace
}  // namespace sv::testing
