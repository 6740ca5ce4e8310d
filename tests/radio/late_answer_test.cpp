// A radio that answers after the time-out, over every protocol with memories: the late answer to
// one channel's read arrives during the next channel's, and must not be taken for it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "radio_fixture.h"
#include "scripted_radios.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

struct ProtocolCase {
  const char* name;
  Protocol protocol;
  std::function<std::unique_ptr<ScriptedRadio>(ScriptedPort&)> make;
  // Puts channel n's content into the radio's memory in its own format.
  std::function<void(ScriptedRadio&, int n, std::int64_t hertz)> fill;
};

const ProtocolCase kProtocols[] = {
    {"ICOM", Protocol::Icom, [](ScriptedPort& p) { return std::make_unique<CivRadio>(p, 8); },
     [](ScriptedRadio& r, int n, std::int64_t hz) { r.memory[static_cast<std::size_t>(n)] = SimChannel{hz, 0x05, false}; }},
    {"KENWOOD", Protocol::Kenwood, [](ScriptedPort& p) { return std::make_unique<KenwoodRadio>(p); },
     [](ScriptedRadio& r, int n, std::int64_t hz) { r.memory[static_cast<std::size_t>(n)] = SimChannel{hz, 4, false}; }},
    {"AOR3000", Protocol::Aor3000, [](ScriptedPort& p) { return std::make_unique<Aor3000Radio>(p); },
     [](ScriptedRadio& r, int n, std::int64_t hz) { r.memory[static_cast<std::size_t>(n)] = SimChannel{hz, 'N', false}; }},
    {"AOR8000", Protocol::Aor8000, [](ScriptedPort& p) { return std::make_unique<Aor8000Radio>(p); },
     [](ScriptedRadio& r, int n, std::int64_t hz) { r.memory[static_cast<std::size_t>(n)] = SimChannel{hz, 1, false}; }},
};

class LateAnswerTest : public RadioTest, public ::testing::WithParamInterface<ProtocolCase> {
 protected:
  // The protocol's radio on a port with a 50 ms time-out.
  std::unique_ptr<ScriptedRadio> Start() {
    Use(GetParam().protocol);
    app.Radios[0].Timeout = 50;
    Open();
    return GetParam().make(port);
  }
};

TEST_P(LateAnswerTest, EveryChannelReadHoldsItsOwnChannel) {
  const ProtocolCase& c = GetParam();
  auto sim = Start();
  constexpr int kChannels = 8;
  for (int n = 0; n < kChannels; ++n) c.fill(*sim, n, 145'000'000 + 12'500 * n);
  for (int n = 0; n < kChannels; ++n) {
    // Now and then the radio answers only after the time-out: the command goes out again and
    // one of its two answers arrives during the next read.
    sim->delay = n % 3 == 1 ? milliseconds{70} : milliseconds{4};
    app.CurChannel = static_cast<std::int16_t>(n);
    app.CurFreq = 0;
    EXPECT_TRUE(radio.ReadChannel()) << c.name << " channel " << n;
    EXPECT_EQ(app.CurFreq, 14'500'000 + 1'250 * n) << c.name << " channel " << n;
  }
  for (const auto& line : log) EXPECT_EQ(line.find("not responding"), std::string::npos) << c.name << ": " << line;
}

TEST_P(LateAnswerTest, CommandGoesOutAgainOnlyAfterAWholeTimeoutOfSilence) {
  const ProtocolCase& c = GetParam();
  auto sim = Start();
  sim->silent = true;
  std::vector<milliseconds> sends;
  port.OnWrite([&](const std::string&) { sends.push_back(host.Elapsed()); });
  app.CurChannel = 3;
  EXPECT_FALSE(radio.ReadChannel()) << c.name;
  ASSERT_GE(sends.size(), 2u) << c.name;
  for (std::size_t i = 1; i < sends.size(); ++i) EXPECT_GE(sends[i] - sends[i - 1], milliseconds{50}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Protocols, LateAnswerTest, ::testing::ValuesIn(kProtocols),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sv::testing
