// What common clients send over Hamlib's network protocol, at connect and in use, against the
// program on radiosim's ICOM radio. Every answer must have the shape Hamlib's own rigctld gives
// with its dummy radio (run beside it as the reference): the same lines, value labels,
// extended-response headers and return codes; the values themselves are the radios' own. Hamlib's
// network client (rigctl -m 2) must also work the port, VFO switching included, without
// switching VFOs on its own when it connects.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "loopback.h"
#include "program_on_radiosim.h"

namespace sv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A line-by-line conversation with one server.
class Conversation {
 public:
  explicit Conversation(int port) : fd_(testing::ConnectLoopback(port)) {}
  ~Conversation() {
    if (fd_ >= 0) ::close(fd_);
  }
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;
  bool Connected() const { return fd_ >= 0; }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    if (::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) failed_ = true;
  }
  // The lines that come until none has come for `quiet`.
  std::vector<std::string> LinesUntilQuiet(std::chrono::milliseconds quiet) {
    std::vector<std::string> lines;
    while (auto line = NextLine(quiet)) lines.push_back(*line);
    return lines;
  }
  // An answer: its first line within `first` (a busy machine may keep the server from answering for
  // a while), then the lines that follow until none has come for `quiet`.
  std::vector<std::string> Answer(std::chrono::milliseconds first, std::chrono::milliseconds quiet) {
    std::vector<std::string> lines;
    if (auto line = NextLine(first)) lines.push_back(*line);
    else return lines;
    for (auto more = LinesUntilQuiet(quiet); std::string& line : more) lines.push_back(std::move(line));
    return lines;
  }
  // `count` lines, or as many as came by the deadline; an extended answer ends at its RPRT line.
  std::vector<std::string> Lines(std::size_t count, std::chrono::milliseconds limit) {
    std::vector<std::string> lines;
    const auto deadline = Clock::now() + limit;
    while (lines.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      auto line = NextLine(std::max(left, 0ms));
      if (!line) break;
      lines.push_back(*line);
    }
    return lines;
  }

 private:
  std::optional<std::string> NextLine(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
      const std::size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || failed_) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        failed_ = true;
        return std::nullopt;
      }
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  int fd_;
  bool failed_ = false;
  std::string pending_;
};

// An answer's shape: return codes, headers and blank lines as they are, a value line as its label
// alone ("Frequency: *"), a bare value as "*".
std::vector<std::string> Shape(const std::vector<std::string>& lines, const std::string& sent) {
  std::vector<std::string> shape;
  const bool extended = !sent.empty() && sent[0] == '+';
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::size_t colon = line.find(": ");
    if (line.empty() || line.starts_with("RPRT ") || (extended && n == 0)) {
      shape.push_back(line);
    } else if (colon != std::string::npos && line.find(' ') > colon) {
      shape.push_back(line.substr(0, colon + 2) + "*");
    } else {
      shape.push_back("*");
    }
  }
  return shape;
}

struct Step {
  const char* send;
  // Where the program is meant to answer otherwise than the dummy radio: its whole shape.
  std::vector<std::string> ours = {};
  // A description as long as the radio's: only its first and last lines are compared.
  bool dump = false;
};

struct ClientSequence {
  const char* client;
  std::vector<Step> steps;
};

// Hamlib's dummy radio refuses a PTT release and has no PTT to read; a receiver's PTT is simply
// off, which is what keeps clients that poll it working.
const Step kPttRelease{"T 0", {"RPRT 0"}};
const Step kPttRead{"t", {"*"}};
const Step kPttReadExtended{"+t", {"get_ptt:", "PTT: *", "RPRT 0"}};

const ClientSequence kSequences[] = {
    // Hamlib's network client, as loggers and digital-mode programs open it.
    {"network client at connect",
     {{"\\chk_vfo"}, {"\\dump_state", {}, true}, {"v"}, {"f"}, {"f"}, {"s"}, {"m"}, {"\\get_powerstat"}}},
    {"logger",
     {{"+\\chk_vfo"}, {"+f"}, {"+m"}, {"+v"}, {"+s"}, {"\\get_info"}, {"+\\get_info"}, {"F 14074000"}, {"+F 7074000"},
      {"M USB 0"}, {"+M LSB 2400"}, {"+\\get_vfo_info VFOA"}}},
    {"digital-mode program",
     {{"S 0 VFOA"}, {"+S 0 VFOA"}, {"\\set_split_vfo 0 VFOA"}, kPttRelease, {"+T 0", {"set_ptt: 0", "RPRT 0"}},
      kPttRead, kPttReadExtended, {"F 14074000"}, {"M PKTUSB 0"}, {"m"}, {"\\get_vfo_info VFOA"}, {"l STRENGTH"},
      {"+l STRENGTH"}}},
    {"SDR front end",
     {{"+\\dump_state", {}, true}, {"+\\dump_caps", {}, true}, {"\\get_rig_info"}, {"+\\get_rig_info"}, {"f"}, {"m"},
      {"\\get_dcd"}, {"+\\get_dcd"}, {"\\get_lock_mode"}}},
    {"satellite tracker",
     {{"V VFOB"}, {"F 145990000"}, {"+V VFOA"}, {"F 437800000"}, {"f"}, {"+\\set_freq 437801000"}, {"+\\get_freq"},
      {"V VFOA"}}},
    // CQRLOG polls with several commands on a line; gpredict asks for the squelch by its byte.
    {"logger polling several commands a line",
     {{"+f +m +v"}, {"f m v"}, {"F 14074000 f"}, {"+F 7074000 +f"}, {"M USB 0 m"}, {";f ;v"}}},
    {"tracker using the byte forms", {{"\x8b"}, {"+\x8b"}, {"\x88"}, {"\xf0"}, {"\x8b f"}}},
};

class RigctldClients : public testing::ProgramOnRadioSim {
 protected:
  void Start() {
    StartProgram("icom", {"--freq", "146.52"}, "PROTOCOL=1\nADDR=8\nDETECT=0\n");
    port_ = OpenRigctld();
    ASSERT_GT(port_, 0);
    App& app = program_->app;
    ASSERT_TRUE(RunUntil([&] { return app.Queue.Request == RequestCode::Manual && app.Cur.Freq == 14652000; }))
        << app.Cur.Freq;
  }

  // Runs the program while `script` runs on a thread of its own.
  void RunWhile(const std::function<void()>& script) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
      script();
      done = true;
    });
    RunUntil([&] { return done.load(); }, 120s);
    thread.join();
  }

  void Problem(std::string text) {
    std::lock_guard<std::mutex> lock(problemsLock_);
    problems_.push_back(std::move(text));
  }

  int port_ = -1;
  std::mutex problemsLock_;
  std::vector<std::string> problems_;
};

TEST_F(RigctldClients, EachClientsSequenceIsAnsweredInRigctldsShape) {
  ASSERT_NO_FATAL_FAILURE(Start());
  RunWhile([&] {
    for (const ClientSequence& sequence : kSequences) {
      // A reference of the sequence's own: Hamlib's rigctld, after a few clients have come and
      // gone, may leave a new one unserved, and then there would be nothing to compare with.
      const int referencePort = testing::FreePort();
      testing::ChildProcess rigctld(
          {"/bin/sh", "-c", "exec rigctld -m 1 -vvvvv -T 127.0.0.1 -t " + std::to_string(referencePort)},
          {dir_.path() / ("rigctld-" + std::to_string(referencePort) + ".log"), {}});
      // Its trace says when it listens.
      if (!rigctld.Started() || !rigctld.WaitForText("listening on port")) {
        Problem(std::string(sequence.client) + ": Hamlib's rigctld did not start " + rigctld.StartError());
        return;
      }
      Conversation dummy(referencePort);
      Conversation program(port_);
      if (!dummy.Connected() || !program.Connected()) {
        Problem(std::string(sequence.client) + ": no connection");
        return;
      }
      for (const Step& step : sequence.steps) {
        const std::string where = std::string(sequence.client) + ", " + step.send;
        dummy.Send(step.send);
        const std::vector<std::string> reference = dummy.Answer(5s, 300ms);
        if (reference.empty()) {
          Problem(where + ": Hamlib's rigctld gave no answer to compare with");
          continue;
        }
        std::vector<std::string> expected = Shape(reference, step.send);
        if (!step.ours.empty()) expected = step.ours;
        program.Send(step.send);
        std::vector<std::string> got;
        if (step.dump) {
          // Through to the line that ends the reference's description ("done", or the return code).
          const std::string last = reference.empty() ? "" : reference.back();
          for (auto line = program.Lines(1, 5s); !line.empty(); line = program.Lines(1, 5s)) {
            got.push_back(line[0]);
            if (line[0] == last) break;
          }
          got = Shape(got, step.send);
          if (got.empty() || expected.empty() || got.front() != expected.front() || got.back() != expected.back())
            Problem(where + ": " + ::testing::PrintToString(got) + " against " + ::testing::PrintToString(expected));
          continue;
        }
        got = Shape(program.Lines(expected.size(), 5s), step.send);
        if (got != expected)
          Problem(where + ": " + ::testing::PrintToString(got) + " against " + ::testing::PrintToString(expected));
      }
      // Nothing more than the answers came.
      const auto extra = program.LinesUntilQuiet(200ms);
      if (!extra.empty()) Problem(std::string(sequence.client) + ": more lines " + ::testing::PrintToString(extra));
    }
  });
  EXPECT_TRUE(problems_.empty()) << ::testing::PrintToString(problems_);
}

TEST_F(RigctldClients, HamlibsNetworkClientSwitchesVfosAndSetsFm) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const auto out = dir_.path() / "rigctl.out";
  std::atomic<bool> ended{false};
  testing::ChildProcess rigctl({"/bin/sh", "-c",
                                "rigctl -m 2 -r 127.0.0.1:" + std::to_string(port_) +
                                    " v V VFOB v f M FM 0 m S 0 VFOA t; echo \"end $?\""},
                               {out, dir_.path() / "rigctl.err"});
  ASSERT_TRUE(rigctl.Started()) << rigctl.StartError();
  RunWhile([&] { ended = rigctl.WaitForText("end ", 60s); });
  ASSERT_TRUE(ended.load()) << rigctl.Errors();
  // v, v after V VFOB, f, m (the mode, then the passband as the client keeps it), t.
  const std::string printed = testing::ReadFile(out);
  EXPECT_TRUE(printed.starts_with("VFOA\nVFOB\n146520000\nFM\n")) << printed << rigctl.Errors();
  EXPECT_TRUE(printed.ends_with("\n0\nend 0\n")) << printed << rigctl.Errors();
  EXPECT_EQ(program_->app.VfoSelect, kTrue);
  // The one switch asked for reached the radio (sent again while the radio is slow to answer),
  // and none back: the client did not flip VFOs to read both when it connected.
  std::vector<std::string> frames;
  for (const std::string& line : sim_->LogLines())
    if (line.find(" 08 00 07 ") != std::string::npos || line.find(" 08 00 06 ") != std::string::npos) frames.push_back(line);
  SCOPED_TRACE(::testing::PrintToString(frames));
  EXPECT_GE(sim_->Count("> FE FE 08 00 07 01 FD"), 1);
  EXPECT_EQ(sim_->Count("> FE FE 08 00 07 00 FD"), 0);
  // FM is sent as plain FM, and the wide filter it reads back with is still FM.
  EXPECT_GE(sim_->Count("> FE FE 08 00 06 05 FD"), 1);
}

}  // namespace
}  // namespace sv
