// The rules every protocol shares, run over every row of the protocol table: the tune guard, the
// range check, and what the row says its driver offers. The protocols on the program's own port
// also get one outage pair, the closed port, the unplugged adapter, and a radio that misbehaves;
// their radio is radiosim's receiver of the protocol, in process. A row without a case here fails.

#include <gtest/gtest.h>
#include <hamlib/rig.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/frequency.h"
#include "radio/reply_collector.h"
#include "radio_fixture.h"
#include "simulated_port.h"

namespace sv {
// Test names and failures name the row.
inline void PrintTo(const ProtocolRow& row, std::ostream* os) { *os << row.name; }
}  // namespace sv

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

// How the contract drives one protocol, and what it expects to read. The radio on the program's
// port is the protocol's simulator (its row names it), in FM; the test radio is the store, a
// Hamlib model is Hamlib's dummy.
struct ProtocolCase {
  Protocol protocol;
  const char* name;
  const char* notResponding = "";  // for a state read
  const char* respondingAgain = "";
  // The first part of a state answer, which never comes whole.
  std::string halfAnswer;
  int rigModel = 0;
};

const ProtocolCase kCases[] = {
    {Protocol::Local, "Local", "", "", "", 0},
    {Protocol::Icom, "Icom", "ICOM not responding! Cmd=3", "ICOM responding again..", Bytes("FE FE 00 08 03 00 00")},
    {Protocol::Opto, "Opto", "ICOM not responding! Cmd=3", "ICOM responding again..", Bytes("FE FE 00 08 03 00 00")},
    {Protocol::Kenwood, "Kenwood", "Kenwood not responding..", "Kenwood responding again..", "IF00146"},
    {Protocol::Aor3000, "Aor3000", "AOR3000 not responding..", "AOR3000 responding again..", "J 0 X  Z 050  Y 146"},
    {Protocol::Aor8000, "Aor8000", "AOR8000 not responding..", "AOR8000 responding again..", "VA01465"},
    // Hamlib's dummy keeps a VFO, memories and levels, and needs no device.
    {Protocol::Hamlib, "Hamlib", "", "", "", RIG_MODEL_DUMMY},
};

const ProtocolCase* CaseOf(Protocol protocol) {
  const auto it = std::find_if(std::begin(kCases), std::end(kCases),
                               [protocol](const ProtocolCase& c) { return c.protocol == protocol; });
  return it == std::end(kCases) ? nullptr : &*it;
}

std::vector<ProtocolRow> RowsOnTheProgramsPort() {
  std::vector<ProtocolRow> rows;
  std::copy_if(kProtocols.begin(), kProtocols.end(), std::back_inserter(rows),
               [](const ProtocolRow& row) { return row.port == PortUse::Program; });
  return rows;
}

std::string CaseName(const ::testing::TestParamInfo<ProtocolRow>& info) {
  const ProtocolCase* c = CaseOf(info.param.code);
  return c != nullptr ? c->name : std::string(info.param.name);
}

TEST(ProtocolTable, EveryRowHasAContractCase) {
  for (const ProtocolRow& row : kProtocols) EXPECT_NE(CaseOf(row.code), nullptr) << row.name;
}

class DriverContract : public RadioTestOn<SimulatedPort>, public ::testing::WithParamInterface<ProtocolRow> {
 protected:
  void SetUp() override {
    contract_ = CaseOf(GetParam().code);
    ASSERT_NE(contract_, nullptr) << GetParam().name << " has no contract case";
    Use(GetParam().code, 8);
    app.Radios[0].RigModel = contract_->rigModel;
    Open();
  }

  const ProtocolCase& Case() const { return *contract_; }
  const ProtocolRow& Row() const { return GetParam(); }

  // Puts the radio on `hertz` in FM by whatever stands for it.
  void Show(std::int64_t hertz) {
    const Frequency shown = Frequency::FromHertz(hertz);
    if (!Row().simulator.empty()) {
      if (!simulating_) {
        radiosim::Options options;
        options.protocol = std::string(Row().simulator);
        options.address = app.Radios[0].Address;
        options.latency = milliseconds{3};
        port.Simulate(options);
        simulating_ = true;
      }
      port.State().Tuned().freq = shown.Steps();
    } else if (Row().port == PortUse::None) {
      MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(app.Cur.Channel)];
      ch.Freq = shown.Steps();
      ch.Mode = 1;
      ch.Att = kFalse;
    } else {
      // A radio behind its own library is put there through its driver, the tuning state kept.
      const auto [freq, mode, att] = std::tuple{app.Cur.Freq, app.Cur.Mode, app.Cur.Att};
      app.Cur.Freq = shown.Steps();
      app.Cur.Mode = 1;
      app.Cur.Att = kFalse;
      ASSERT_TRUE(DriverTune());
      app.Cur.Freq = freq;
      app.Cur.Mode = mode;
      app.Cur.Att = att;
    }
  }

  // The simulated radio of the protocol, tuned to `hertz`.
  SimulatedPort& Radio(std::int64_t hertz) {
    Show(hertz);
    return port;
  }

  // A radio that answers every command by running `answer` (garbage, half answers ...).
  void Answering(std::function<void()> answer) {
    port.OnWrite([answer](const std::string&) { answer(); });
  }

  int NotRespondingLines() const { return LogCount(Case().notResponding); }

 private:
  const ProtocolCase* contract_ = nullptr;
  bool simulating_ = false;
};

// The protocols whose radio is on the program's own serial port.
class PortContract : public DriverContract {};

TEST_P(DriverContract, NothingIsSentAtFrequencyZeroOrModeZero) {
  Show(146520000);
  for (auto [freq, mode] : {std::pair{0, 1}, std::pair{14652000, 0}, std::pair{-5, 1}}) {
    app.Cur.Freq = freq;
    app.Cur.Mode = static_cast<std::uint8_t>(mode);
    radio.TuneRadio();
  }
  EXPECT_TRUE(port.Writes().empty());
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 14652000) << "the radio was moved";
}

TEST_P(DriverContract, ReadingOutOfRangeIsDroppedAndLogged) {
  Show(1000000000);  // 1000 MHz, above the profile's 999 MHz
  app.Cur.Att = kTrue;
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_EQ(app.Cur.Mode, 0);
  EXPECT_EQ(app.Cur.Att, kFalse);
  EXPECT_EQ(log, std::vector<std::string>{"Rcvd Frequency out of Radio Range (100000000)"});

  Show(146520000);
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_NE(app.Cur.Mode, 0);
  EXPECT_EQ(log.size(), 1u);
}

// The row is what the program goes by; its driver must say the same wherever the row does not
// leave it to the model.
TEST_P(DriverContract, TheRowSaysWhatItsDriverOffers) {
  Show(146520000);
  const int opens = port.Opens();
  radio.OpenRadioPort();
  RadioDriver& driver = radio.Driver();
  EXPECT_EQ(port.PortOpen(), Row().port == PortUse::Program);
  EXPECT_EQ(port.Opens() - opens, Row().port == PortUse::Program ? 1 : 0);
  EXPECT_EQ(driver.OwnPortOpen(), Row().port == PortUse::Own);

  auto offered = [](Offer offer, bool byModel) { return offer == Offer::ByModel ? byModel : offer == Offer::Yes; };
  const bool transfer = offered(Row().memoryTransfer, driver.HasMemoryTransfer());
  if (Row().memoryTransfer != Offer::ByModel) {
    EXPECT_EQ(driver.HasMemoryTransfer(), transfer);
  }
  if (Row().signalReport != Offer::ByModel) {
    EXPECT_EQ(driver.HasSignalReport(), Row().signalReport == Offer::Yes);
  }
  EXPECT_EQ(std::count(display.calls.begin(), display.calls.end(), "DisableRadio"), transfer ? 0 : 1)
      << ::testing::PrintToString(display.calls);
}

TEST_P(PortContract, DetectionAsksOnlyWhatTheRowOffers) {
  Show(146520000);
  app.SignalThreshold = 0;
  app.Radios[0].SignalDetect = SignalDetection::Hardware;
  for (const bool held : {true, false}) {
    port.SetCarrier(held);
    radio.ReadRadioSignal();
    EXPECT_EQ(app.SignalLevel, held && Row().carrierDetect == Offer::Yes ? 9 : 0) << held;
  }
  EXPECT_TRUE(port.Writes().empty()) << "the carrier line is not a question to the radio";

  app.Radios[0].SignalDetect = SignalDetection::Software;
  radio.ReadRadioSignal();
  EXPECT_EQ(!port.Writes().empty(), Row().signalReport == Offer::Yes);
}

TEST_P(PortContract, OneOutageIsOnePairOfMessages) {
  SimulatedPort& r = Radio(146520000);
  r.SetSilent(true);
  radio.ReadRadioState();
  radio.ReadRadioState();
  EXPECT_EQ(log, std::vector<std::string>{Case().notResponding});
  r.SetSilent(false);
  radio.ReadRadioState();
  radio.ReadRadioState();
  EXPECT_EQ(log, (std::vector<std::string>{Case().notResponding, Case().respondingAgain}));
  EXPECT_EQ(app.Cur.Freq, 14652000);
}

TEST_P(PortContract, ClosedPortDoesNothing) {
  Radio(146520000);
  port.SetPortOpen(false);
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  app.Cur.Channel = 250;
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
  EXPECT_EQ(app.Cur.Freq, 14652000);
}

// An unplugged adapter: the loss is logged once, the port is let go and tried again until the
// radio is back; the driver's own pair of messages frames the whole outage.
TEST_P(PortContract, UnpluggedRadioIsPickedUpWhenItComesBack) {
  using namespace std::chrono_literals;
  Radio(146520000);
  radio.ReadRadioState();
  ASSERT_EQ(app.Cur.Freq, 14652000);
  port.SetDeviceLost(true);
  radio.ReadRadioState();
  radio.ReadRadioState();
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(log, (std::vector<std::string>{Case().notResponding, "Com port 1 lost"}));

  port.ClearWrites();
  app.Cur.Mode = 1;
  for (int n = 0; n < 5; ++n) {
    radio.TuneRadio();
    radio.ReadRadioState();
    host.RunUntil([] { return false; }, 2s);
  }
  EXPECT_TRUE(port.Writes().empty());
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(radio.Reopen_Timer().Running());

  port.SetDeviceLost(false);
  Show(145000000);
  EXPECT_TRUE(host.RunUntil([&] { return port.PortOpen(); }, kPortReopenInterval + 100ms));
  EXPECT_FALSE(radio.Reopen_Timer().Running());
  radio.ReadRadioState();
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 14500000);
  EXPECT_EQ(log, (std::vector<std::string>{Case().notResponding, "Com port 1 lost", "Com port 1 open again",
                                           Case().respondingAgain}));
}

// --- a radio that misbehaves: the operation ends, the outage is logged once ---

class MisbehavingRadio : public PortContract {
 protected:
  // Runs two state reads, checks they ended in bounded time with one outage line, and that the
  // receive buffer stayed bounded.
  void ExpectOneOutage() {
    app.Cur.Freq = 14652000;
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
  Answering([this] { port.Deliver(Case().halfAnswer, milliseconds{2}); });
  ExpectOneOutage();
  EXPECT_EQ(app.Cur.Freq, 14652000);  // nothing usable was read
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
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  radio.TuneRadio();
  radio.StoreRadioChannel();
  EXPECT_FALSE(radio.ReadChannel());
  EXPECT_LE(NotRespondingLines(), 1);
}

INSTANTIATE_TEST_SUITE_P(Protocols, DriverContract, ::testing::ValuesIn(kProtocols), CaseName);
INSTANTIATE_TEST_SUITE_P(Protocols, PortContract, ::testing::ValuesIn(RowsOnTheProgramsPort()), CaseName);
INSTANTIATE_TEST_SUITE_P(Protocols, MisbehavingRadio, ::testing::ValuesIn(RowsOnTheProgramsPort()), CaseName);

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
