// A radio that answers after the time-out, over every protocol with memories: the late answer to
// one channel's read arrives during the next channel's, and must not be taken for it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sim_radio_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

struct ProtocolCase {
  std::string name;
  Protocol protocol;
};

void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }

// Every protocol with memories on the program's own port, and so a simulator.
std::vector<ProtocolCase> ProtocolsWithMemories() {
  std::vector<ProtocolCase> cases;
  for (const ProtocolRow& row : kProtocols)
    if (row.port == PortUse::Program && row.memoryTransfer == Offer::Yes) cases.push_back({std::string(row.name), row.code});
  return cases;
}

class LateAnswerTest : public SimRadioTest, public ::testing::WithParamInterface<ProtocolCase> {
 protected:
  // The protocol's radio on a port with a 50 ms time-out.
  void Start() {
    Use(GetParam().protocol);
    app.Radios[0].Timeout = 50;
    Open();
  }
};

TEST_P(LateAnswerTest, EveryChannelReadHoldsItsOwnChannel) {
  const ProtocolCase& c = GetParam();
  Start();
  constexpr int kChannels = 8;
  for (int n = 0; n < kChannels; ++n) StoreInRadio(n, 14'500'000 + 1'250 * n, port.ModeNamed("FM"));
  for (int n = 0; n < kChannels; ++n) {
    // Now and then the radio answers only after the time-out: the command goes out again and
    // one of its two answers arrives during the next read.
    port.SetLatency(n % 3 == 1 ? milliseconds{70} : milliseconds{4});
    app.Cur.Channel = static_cast<std::int16_t>(n);
    app.Cur.Freq = 0;
    EXPECT_TRUE(radio.ReadChannel()) << c.name << " channel " << n;
    EXPECT_EQ(app.Cur.Freq, 14'500'000 + 1'250 * n) << c.name << " channel " << n;
  }
  for (const auto& line : log) EXPECT_EQ(line.find("not responding"), std::string::npos) << c.name << ": " << line;
}

TEST_P(LateAnswerTest, LateAnswerOfAnEmptyChannelNeverEmptiesTheNext) {
  // Empty and filled channels in turn, the empty ones answered after the time-out: the empty
  // channel's second answer (naming no channel on some radios) arrives during the filled
  // channel's read.
  const ProtocolCase& c = GetParam();
  Start();
  constexpr int kChannels = 12;
  for (int n = 1; n < kChannels; n += 2) StoreInRadio(n, 14'500'000 + 1'250 * n, port.ModeNamed("FM"));
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < kChannels; ++n) {
      port.SetLatency(n % 2 == 0 ? milliseconds{70 + 5 * pass} : milliseconds{4});
      app.Cur.Channel = static_cast<std::int16_t>(n);
      app.Cur.Freq = 123;
      radio.ReadChannel();
      if (n % 2 == 1) EXPECT_EQ(app.Cur.Freq, 14'500'000 + 1'250 * n) << c.name << " channel " << n;
      else EXPECT_EQ(app.Cur.Freq, 0) << c.name << " channel " << n;
    }
  }
}

TEST_P(LateAnswerTest, CommandGoesOutAgainOnlyAfterAWholeTimeoutOfSilence) {
  const ProtocolCase& c = GetParam();
  Start();
  port.SetSilent(true);
  std::vector<milliseconds> sends;
  port.OnWrite([&](const std::string&) { sends.push_back(host.Elapsed()); });
  app.Cur.Channel = 3;
  EXPECT_FALSE(radio.ReadChannel()) << c.name;
  ASSERT_GE(sends.size(), 2u) << c.name;
  for (std::size_t i = 1; i < sends.size(); ++i) EXPECT_GE(sends[i] - sends[i - 1], milliseconds{50}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Protocols, LateAnswerTest, ::testing::ValuesIn(ProtocolsWithMemories()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sv::testing
