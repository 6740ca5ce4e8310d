// The rules every real protocol shares, run over all of them: the tune guard, the range check,
// one outage pair, the closed port; and a radio that misbehaves.

#include <gtest/gtest.h>

#include <memory>

#include "radio/reply_collector.h"
#include "radio_fixture.h"
#include "scripted_radios.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

struct ProtocolCase {
  const char* name;
  Protocol protocol;
  const char* notResponding;  // for a state read
  const char* respondingAgain;
};

class DriverContract : public RadioTest, public ::testing::WithParamInterface<ProtocolCase> {
 protected:
  DriverContract() {
    Use(GetParam().protocol, 8);
    Open();
  }

  // The scripted radio of the protocol, tuned to `hertz` in an FM-like mode.
  ScriptedRadio& Radio(std::int64_t hertz) {
    switch (GetParam().protocol) {
      case Protocol::Kenwood: sim = std::make_unique<KenwoodRadio>(port); sim->vfoMode = 4; break;
      case Protocol::Aor3000: sim = std::make_unique<Aor3000Radio>(port); sim->vfoMode = 'N'; break;
      case Protocol::Aor8000: sim = std::make_unique<Aor8000Radio>(port); sim->vfoMode = 0; break;
      default: sim = std::make_unique<CivRadio>(port, 8); sim->vfoMode = 5; break;
    }
    sim->vfoHertz = hertz;
    return *sim;
  }

  // A radio that answers every command by running `answer` (garbage, half answers ...).
  void Answering(std::function<void()> answer) {
    port.OnWrite([answer](const std::string&) { answer(); });
  }

  int NotRespondingLines() const { return LogCount(GetParam().notResponding); }

  std::unique_ptr<ScriptedRadio> sim;
};

TEST_P(DriverContract, NothingIsSentAtFrequencyZeroOrModeZero) {
  Radio(146520000);
  for (auto [freq, mode] : {std::pair{0, 1}, std::pair{14652000, 0}, std::pair{-5, 1}}) {
    app.CurFreq = freq;
    app.CurMode = static_cast<std::uint8_t>(mode);
    radio.TuneRadio();
  }
  EXPECT_TRUE(port.Writes().empty());
}

TEST_P(DriverContract, ReadingOutOfRangeIsDroppedAndLogged) {
  Radio(1000000000);  // 1000 MHz, above the profile's 999 MHz
  app.CurAtt = kTrue;
  radio.ReadRadioState();
  EXPECT_EQ(app.CurFreq, 0);
  EXPECT_EQ(app.CurMode, 0);
  EXPECT_EQ(app.CurAtt, kFalse);
  EXPECT_EQ(log, std::vector<std::string>{"Rcvd Frequency out of Radio Range (100000000)"});

  sim->vfoHertz = 146520000;
  radio.ReadRadioState();
  EXPECT_EQ(app.CurFreq, 14652000);
  EXPECT_NE(app.CurMode, 0);
  EXPECT_EQ(log.size(), 1u);
}

TEST_P(DriverContract, OneOutageIsOnePairOfMessages) {
  ScriptedRadio& r = Radio(146520000);
  r.silent = true;
  radio.ReadRadioState();
  radio.ReadRadioState();
  EXPECT_EQ(log, std::vector<std::string>{GetParam().notResponding});
  r.silent = false;
  radio.ReadRadioState();
  radio.ReadRadioState();
  EXPECT_EQ(log, (std::vector<std::string>{GetParam().notResponding, GetParam().respondingAgain}));
  EXPECT_EQ(app.CurFreq, 14652000);
}

TEST_P(DriverContract, ClosedPortDoesNothing) {
  Radio(146520000);
  port.SetPortOpen(false);
  app.CurFreq = 14652000;
  app.CurMode = 1;
  app.CurChannel = 250;
  app.Radios[0].SignalDetect = SignalDetection::Software;
  radio.TuneRadio();
  radio.RecallRadioChannel();
  radio.StoreRadioChannel();
  radio.SelectRadioVfo();
  radio.ReadRadioState();
  EXPECT_FALSE(radio.ReadChannel());
  radio.ReadRadioSignal();
  EXPECT_TRUE(port.Writes().empty());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(app.CurFreq, 14652000);
}

// An unplugged adapter: the loss is logged once, the port is let go and tried again until the
// radio is back; the driver's own pair of messages frames the whole outage.
TEST_P(DriverContract, UnpluggedRadioIsPickedUpWhenItComesBack) {
  using namespace std::chrono_literals;
  Radio(146520000);
  radio.ReadRadioState();
  ASSERT_EQ(app.CurFreq, 14652000);
  port.SetDeviceLost(true);
  radio.ReadRadioState();
  radio.ReadRadioState();
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(log, (std::vector<std::string>{GetParam().notResponding, "Com port 1 lost"}));

  port.ClearWrites();
  app.CurMode = 1;
  for (int n = 0; n < 5; ++n) {
    radio.TuneRadio();
    radio.ReadRadioState();
    host.RunUntil([] { return false; }, 2s);
  }
  EXPECT_TRUE(port.Writes().empty());
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(radio.Reopen_Timer().Running());

  port.SetDeviceLost(false);
  sim->vfoHertz = 145000000;
  EXPECT_TRUE(host.RunUntil([&] { return port.PortOpen(); }, kPortReopenInterval + 100ms));
  EXPECT_FALSE(radio.Reopen_Timer().Running());
  radio.ReadRadioState();
  radio.ReadRadioState();
  EXPECT_EQ(app.CurFreq, 14500000);
  EXPECT_EQ(log, (std::vector<std::string>{GetParam().notResponding, "Com port 1 lost", "Com port 1 open again",
                                           GetParam().respondingAgain}));
}

// --- a radio that misbehaves: the operation ends, the outage is logged once ---

class MisbehavingRadio : public DriverContract {
 protected:
  // Runs two state reads, checks they ended in bounded time with one outage line, and that the
  // receive buffer stayed bounded.
  void ExpectOneOutage() {
    app.CurFreq = 14652000;
    const auto start = host.Elapsed();
    radio.ReadRadioState();
    radio.ReadRadioState();
    EXPECT_LT(host.Elapsed() - start, std::chrono::seconds{10});
    EXPECT_EQ(NotRespondingLines(), 1) << ::testing::PrintToString(log);
    EXPECT_LE(radio.Line().RxBuffer.size(), std::max(kReplyLimit, kCivReceiveByteLimit) + 64);
  }
};

TEST_P(MisbehavingRadio, Garbage) {
  Answering([this] { port.Deliver("xyz123\x01\x02", milliseconds{2}); });
  ExpectOneOutage();
}

TEST_P(MisbehavingRadio, HalfAnswers) {
  Answering([this] {
    switch (GetParam().protocol) {
      case Protocol::Kenwood: port.Deliver("IF00146", milliseconds{2}); break;
      case Protocol::Aor3000: port.Deliver("J 0 X  Z 050  Y 146", milliseconds{2}); break;
      case Protocol::Aor8000: port.Deliver("VA01465", milliseconds{2}); break;
      default: port.Deliver(Bytes("FE FE 00 08 03 00 00"), milliseconds{2}); break;
    }
  });
  ExpectOneOutage();
  EXPECT_EQ(app.CurFreq, 14652000);  // nothing usable was read
}

TEST_P(MisbehavingRadio, OverlongAnswerWithoutTerminator) {
  Answering([this] { port.Deliver(std::string(3000, 'A'), milliseconds{2}); });
  ExpectOneOutage();
}

TEST_P(MisbehavingRadio, EndlessStream) {
  Answering([this] {
    for (int n = 1; n <= 3000; ++n) port.Deliver("Q", milliseconds{n});
  });
  ExpectOneOutage();
}

TEST_P(MisbehavingRadio, RadioGone) {
  Radio(146520000);
  port.SetDeviceLost(true);
  ExpectOneOutage();
  app.CurFreq = 14652000;
  app.CurMode = 1;
  radio.TuneRadio();
  radio.StoreRadioChannel();
  EXPECT_FALSE(radio.ReadChannel());
  EXPECT_LE(NotRespondingLines(), 1);
}

const ProtocolCase kProtocols[] = {
    {"Icom", Protocol::Icom, "ICOM not responding! Cmd=3", "ICOM responding again.."},
    {"Opto", Protocol::Opto, "ICOM not responding! Cmd=3", "ICOM responding again.."},
    {"Kenwood", Protocol::Kenwood, "Kenwood not responding..", "Kenwood responding again.."},
    {"Aor3000", Protocol::Aor3000, "AOR3000 not responding..", "AOR3000 responding again.."},
    {"Aor8000", Protocol::Aor8000, "AOR8000 not responding..", "AOR8000 responding again.."},
};

std::string CaseName(const ::testing::TestParamInfo<ProtocolCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Protocols, DriverContract, ::testing::ValuesIn(kProtocols), CaseName);
INSTANTIATE_TEST_SUITE_P(Protocols, MisbehavingRadio, ::testing::ValuesIn(kProtocols), CaseName);

TEST(ReplyCollector, CutsAnswersAndStaysBounded) {
  std::string buffer;
  ReplyCollector c(buffer, ';');
  c.Add("IF1");
  EXPECT_FALSE(c.Next());
  c.Add("23;SM");
  EXPECT_EQ(c.Next(), "IF123");
  EXPECT_FALSE(c.Next());
  EXPECT_EQ(buffer, "SM");
  c.Add(std::string(5000, 'x'));
  EXPECT_EQ(buffer.size(), kReplyLimit);
  c.Add("ab;");
  const auto last = c.Next();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->size(), kReplyLimit - 1);
  EXPECT_TRUE(last->ends_with("ab"));
}

}  // namespace
}  // namespace sv::testing
