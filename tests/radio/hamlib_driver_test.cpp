// The HAMLIB driver in-process against Hamlib's own simulated radios: the dummy (model 1), which
// keeps VFOs, memories and levels, and the dummy without VFOs (model 6); and a real backend on a
// pseudo-terminal nobody answers.

#include <gtest/gtest.h>
#include <hamlib/rig.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "platform/posix_serial_port.h"
#include "radio/hamlib_driver.h"
#include "radio_fixture.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

constexpr int kDummy = RIG_MODEL_DUMMY;
constexpr int kDummyNoVfo = RIG_MODEL_DUMMY_NOVFO;

using namespace std::chrono_literals;

// A pseudo-terminal standing for a radio's serial device, linked as the configuration's com1 in a
// folder of its own; nobody answers on it.
class PtyRadio {
 public:
  PtyRadio() { Plug(); }
  ~PtyRadio() { Unplug(true); }
  PtyRadio(const PtyRadio&) = delete;
  PtyRadio& operator=(const PtyRadio&) = delete;

  std::filesystem::path Ini() const { return dir_ / "SORVANTA.INI"; }
  // A new terminal behind com1, as a radio plugged in again gets.
  void Plug() {
    char name[128] = {};
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    std::filesystem::remove(dir_ / "com1");
    std::filesystem::create_symlink(name, dir_ / "com1");
  }
  // The terminal goes; its link too when `unlink` (the device node is gone), else it stays
  // pointing at a terminal whose other side has hung up.
  void Unplug(bool unlink) {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
    if (unlink) std::filesystem::remove(dir_ / "com1");
  }

 private:
  ScratchDir scratch_{"sv-hamlib-pty"};
  std::filesystem::path dir_ = scratch_.path();
  int master_ = -1;
  int slave_ = -1;
};

class HamlibDriverTest : public RadioTest {
 protected:
  HamlibDriverTest() {
    Use(Protocol::Hamlib);
    app.Radios[0].RigModel = kDummy;
    app.Radios[0].MaxFreq = kFreqMax;
  }

  void OpenModel(int model) {
    app.Radios[0].RigModel = model;
    Open();
  }

  void TuneTo(std::int32_t freq, std::uint8_t mode) {
    app.Cur.Freq = freq;
    app.Cur.Mode = mode;
    radio.TuneRadio();
  }

  // What the radio shows, read back into a cleared tuning state.
  std::pair<std::int32_t, int> Shown() {
    app.Cur.Freq = 0;
    app.Cur.Mode = 0;
    radio.ReadRadioState();
    return {app.Cur.Freq, app.Cur.Mode};
  }
};

TEST_F(HamlibDriverTest, OpensTheDummyWithoutAPortAndTunesIt) {
  Open();
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(port.Opens(), 0);  // Hamlib keeps its own port
  TuneTo(14652000, 1);
  EXPECT_EQ(Shown(), std::make_pair(14652000, 1));
  EXPECT_TRUE(log.empty());
}

TEST_F(HamlibDriverTest, ModesGoThroughHamlibAndBack) {
  Open();
  struct Case {
    std::uint8_t sent;
    int read;  // SSB is sent as USB and reads back as such
  };
  for (const Case c : {Case{1, 1}, Case{3, 3}, Case{4, 4}, Case{5, 5}, Case{6, 6}, Case{7, 6}, Case{8, 8}, Case{9, 9}}) {
    TuneTo(4500000 + c.sent * 1000, c.sent);
    EXPECT_EQ(Shown(), std::make_pair(4500000 + c.sent * 1000, c.read)) << int{c.sent};
  }
}

TEST_F(HamlibDriverTest, AttenuatorFollowsTheTuningState) {
  Open();
  app.Cur.Att = kTrue;
  TuneTo(14652000, 4);
  app.Cur.Att = kFalse;
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Att, kTrue);
  app.Cur.Att = kFalse;
  TuneTo(14652000, 4);
  app.Cur.Att = kTrue;
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Att, kFalse);
}

TEST_F(HamlibDriverTest, VfoAAndBKeepTheirOwnFrequencies) {
  Open();
  app.VfoSelect = kFalse;
  radio.SelectRadioVfo();
  TuneTo(14500000, 1);
  app.VfoSelect = kTrue;
  radio.SelectRadioVfo();
  TuneTo(43300000, 4);
  EXPECT_EQ(Shown(), std::make_pair(43300000, 4));
  app.VfoSelect = kFalse;
  radio.SelectRadioVfo();
  EXPECT_EQ(Shown(), std::make_pair(14500000, 1));
}

TEST_F(HamlibDriverTest, MemoriesAreStoredReadRecalledAndCleared) {
  Open();
  EXPECT_TRUE(radio.Driver().HasMemoryTransfer());
  app.Cur.Channel = 3;
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  EXPECT_TRUE(radio.Store());
  app.Cur.Channel = 4;
  app.Cur.Freq = 12150000;
  app.Cur.Mode = 4;
  EXPECT_TRUE(radio.Store());

  app.Cur.Channel = 3;
  app.Cur.Freq = 0;
  app.Cur.Mode = 0;
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 1);

  // Hamlib 4.5's dummy refuses its own memory mode ("Invalid parameter", logged), so of a recall
  // only the answer is seen here.
  app.Cur.Channel = 4;
  EXPECT_TRUE(radio.Recall());

  // A store of nothing empties the channel; the channel reads back empty.
  app.Cur.Channel = 3;
  app.Cur.Freq = 0;
  app.Cur.Mode = 0;
  EXPECT_TRUE(radio.Store());
  app.Cur.Freq = 14500000;
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_EQ(app.Cur.Mode, 0);

  // Tuning after a recall tunes the VFO again, not the channel.
  app.Cur.Channel = 4;
  radio.Recall();
  TuneTo(14400000, 1);
  EXPECT_EQ(Shown(), std::make_pair(14400000, 1));
  EXPECT_TRUE(radio.ReadChannel());
  EXPECT_EQ(app.Cur.Freq, 12150000);
}

TEST_F(HamlibDriverTest, SignalBySMeterStrength) {
  app.Radios[0].SignalDetect = SignalDetection::Software;
  Open();
  ASSERT_TRUE(radio.Driver().HasSignalReport());
  TuneTo(14652000, 1);
  app.SignalLevel = 200;
  app.SignalThreshold = 0;
  EXPECT_TRUE(DriverReadSignal());
  EXPECT_LE(app.SignalLevel, 12);  // the dummy's meter wanders; it is read and scaled
  radio.ReadRadioSignal();
  EXPECT_LE(app.SignalLevel, 11);  // the program's cap
  EXPECT_TRUE(log.empty());
}

TEST_F(HamlibDriverTest, SignalBySquelch) {
  // "Hardware" asks Hamlib for the squelch instead of a port line Hamlib holds itself; the
  // dummy's squelch stays closed.
  app.Radios[0].SignalDetect = SignalDetection::Hardware;
  Open();
  TuneTo(14652000, 1);
  app.SignalLevel = 7;
  radio.ReadRadioSignal();
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(HamlibDriverTest, StrengthInDecibelsBecomesSUnits) {
  struct Case {
    int db;
    int level;
  };
  for (const Case c : {Case{-80, 0}, Case{-54, 0}, Case{-48, 1}, Case{-6, 8}, Case{0, 9}, Case{10, 10}, Case{20, 11},
                       Case{30, 12}, Case{60, 12}})
    EXPECT_EQ(HamlibMeterLevel(c.db), c.level) << c.db;
}

// Backends report hertz to the last digit (a CI-V radio's 1 Hz digits, a Kenwood's eleven), and
// Hamlib hands them over as a double.
TEST_F(HamlibDriverTest, HertzGoToTheNearestStepAHalfToTheEvenOne) {
  struct Case {
    double hertz;
    std::int32_t freq;
  };
  for (const Case c : {Case{146520000, 14652000}, Case{146520004, 14652000}, Case{146520006, 14652001},
                       Case{146520009, 14652001}, Case{146520005, 14652000}, Case{146520015, 14652002},
                       Case{146520014.9, 14652001}, Case{146520005.5, 14652001}, Case{4.0, 0}, Case{6.0, 1},
                       Case{-25.0, 0}, Case{1e12, kFreqMax}, Case{9999999995.0, kFreqMax}})
    EXPECT_EQ(HamlibFreq(c.hertz), c.freq) << std::fixed << c.hertz;
}

TEST_F(HamlibDriverTest, OperationsTheModelLacksAreLoggedOnce) {
  OpenModel(kDummyNoVfo);
  ASSERT_TRUE(host.Boxes().empty());
  for (int n = 0; n < 3; ++n) {
    app.VfoSelect = n % 2 != 0 ? kTrue : kFalse;
    EXPECT_TRUE(DriverSelectVfo());
  }
  EXPECT_EQ(LogCount("Hamlib Dummy No VFO cannot select VFO A/B"), 1) << ::testing::PrintToString(log);
  // The lack of VFOs takes nothing else away.
  app.Cur.Freq = 14652000;
  app.Cur.Mode = 1;
  EXPECT_TRUE(radio.Tune());
  EXPECT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
  // Opening again starts a new count.
  Open();
  DriverSelectVfo();
  EXPECT_EQ(LogCount("Hamlib Dummy No VFO cannot select VFO A/B"), 1);
}

TEST_F(HamlibDriverTest, ResultsSortIntoAnswersRefusalsLacksAndSilence) {
  struct Case {
    int result;
    HamlibOutcome outcome;
  };
  for (const Case c : {Case{RIG_OK, HamlibOutcome::Done}, Case{-RIG_EINVAL, HamlibOutcome::Rejected},
                       Case{-RIG_ERJCTED, HamlibOutcome::Rejected}, Case{-RIG_EPROTO, HamlibOutcome::Rejected},
                       Case{-RIG_ENIMPL, HamlibOutcome::Unsupported}, Case{-RIG_ENAVAIL, HamlibOutcome::Unsupported},
                       Case{-RIG_ENTARGET, HamlibOutcome::Unsupported}, Case{-RIG_ETIMEOUT, HamlibOutcome::Silent},
                       Case{-RIG_EIO, HamlibOutcome::Silent}, Case{-RIG_BUSERROR, HamlibOutcome::Silent}})
    EXPECT_EQ(ClassifyHamlibResult(c.result), c.outcome) << c.result;
}

TEST_F(HamlibDriverTest, UnknownModelOrMissingDeviceIsABoxAndNoRadio) {
  OpenModel(987654);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "Hamlib knows no radio model 987654.\n(rigctl -l lists them.)");
  EXPECT_EQ(host.Boxes()[0].title, "Com Port Failure");

  // An IC-R7000 on a COM port whose device is missing: the open fails at once.
  const ScratchDir scratch("sv-hamlib");
  const std::filesystem::path dir = scratch.path();
  app.IniPath = dir / "SORVANTA.INI";
  std::filesystem::create_symlink(dir / "missing", dir / "com1");
  OpenModel(RIG_MODEL_ICR7000);
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_TRUE(host.Boxes()[1].text.starts_with("Com port 1 Open Failed!\nIcom IC-R7000")) << host.Boxes()[1].text;

  // Without a radio every operation does nothing.
  TuneTo(14652000, 1);
  EXPECT_FALSE(radio.Tune());
  radio.ReadRadioState();
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_TRUE(log.empty());
}

TEST_F(HamlibDriverTest, ASilentRadioIsOneMessagePerOutage) {
  int master = -1;
  int slave = -1;
  char name[128] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  const ScratchDir scratch("sv-hamlib");
  const std::filesystem::path dir = scratch.path();
  app.IniPath = dir / "SORVANTA.INI";
  std::filesystem::create_symlink(name, dir / "com1");
  app.Radios[0].Timeout = 30;
  OpenModel(RIG_MODEL_ICR7000);
  EXPECT_TRUE(host.Boxes().empty());
  app.Cur.Freq = 14500000;
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(DriverReadState());
  EXPECT_EQ(app.Cur.Freq, 14500000);  // nothing read, nothing changed
  EXPECT_EQ(LogCount("Hamlib not responding.."), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(radio.Line().RadioSilent, kTrue);
  ::close(master);
  ::close(slave);
}

TEST_F(HamlibDriverTest, ARefusedOperationIsLoggedOncePerOpening) {
  // The dummy refuses its own memory mode, and on the memory the frequency and mode as well; each
  // recall from a VFO asks for memory mode again.
  const auto recallAndTune = [&] {
    for (int n = 0; n < 4; ++n) {
      app.Cur.Channel = 2 + n;
      radio.Recall();
      TuneTo(14652000 + n * 1000, 1);
    }
  };
  const auto setVfoRefusals = [&] {
    int n = 0;
    for (const auto& line : log) n += line.starts_with("Hamlib set_vfo: ");
    return n;
  };
  const auto eachLineOnce = [&] { return std::set<std::string>(log.begin(), log.end()).size() == log.size(); };
  Open();
  recallAndTune();
  EXPECT_EQ(setVfoRefusals(), 1) << ::testing::PrintToString(log);
  EXPECT_TRUE(eachLineOnce()) << ::testing::PrintToString(log);
  Open();  // a new opening says each again, once
  recallAndTune();
  EXPECT_EQ(setVfoRefusals(), 1) << ::testing::PrintToString(log);
  EXPECT_TRUE(eachLineOnce()) << ::testing::PrintToString(log);
}

TEST_F(HamlibDriverTest, ACallToASilentRadioKeepsDeliveringEvents) {
  PtyRadio pty;
  app.IniPath = pty.Ini();
  app.Radios[0].Timeout = 200;
  OpenModel(RIG_MODEL_ICR7000);
  ASSERT_TRUE(host.Boxes().empty());
  bool delivered = false;
  std::uint64_t slicesThen = 0;
  // Due at once: the brief yields between slices deliver what is due without moving the clock.
  host.After(0ms, [&] {
    delivered = true;
    slicesThen = static_cast<HamlibDriver&>(radio.Driver()).Worker().Slices();
  });
  const std::uint64_t before = static_cast<HamlibDriver&>(radio.Driver()).Worker().Slices();
  EXPECT_FALSE(DriverReadState());
  EXPECT_TRUE(delivered);
  // The event came while Hamlib still waited for the radio, not after the call.
  EXPECT_GT(slicesThen, before);
  // A 200 ms time-out is waited out with the loop served every slice.
  EXPECT_GE(static_cast<HamlibDriver&>(radio.Driver()).Worker().Slices() - before, 5u);
}

// Hamlib keeps its own port, so a radio that goes away is noticed from Hamlib's results: its
// device is gone, or every call fails on I/O. Either way the rig is let go once, tried again
// every few seconds, and picked up when the device is back.
TEST_F(HamlibDriverTest, AGonePortIsLetGoAndOpenedAgain) {
  for (const bool unlink : {true, false}) {
    SCOPED_TRACE(unlink ? "device removed" : "device hung up");
    PtyRadio pty;
    app.IniPath = pty.Ini();
    app.Radios[0].Timeout = 30;
    OpenModel(RIG_MODEL_ICR7000);
    ASSERT_TRUE(host.Boxes().empty());
    pty.Unplug(unlink);
    for (int n = 0; n < 6; ++n) radio.ReadRadioState();
    EXPECT_EQ(LogCount("Com port 1 lost"), 1) << ::testing::PrintToString(log);
    EXPECT_FALSE(static_cast<HamlibDriver&>(radio.Driver()).IsOpen());
    EXPECT_TRUE(radio.Reopen_Timer().Running());
    // Tried on the reopening rhythm while the device stays away, quietly.
    host.RunUntil([] { return false; }, 7s);
    EXPECT_EQ(LogCount("Com port 1 open again"), 0);
    pty.Plug();
    EXPECT_TRUE(host.RunUntil([&] { return LogCount("Com port 1 open again") == 1; }, 3500ms))
        << ::testing::PrintToString(log);
    EXPECT_TRUE(static_cast<HamlibDriver&>(radio.Driver()).IsOpen());
    EXPECT_FALSE(radio.Reopen_Timer().Running());
    EXPECT_EQ(LogCount("Com port 1 lost"), 1);
    EXPECT_EQ(LogCount("Hamlib not responding.."), 1);
    EXPECT_TRUE(host.Boxes().empty());
  }
}

// Another program on the same configuration, with its own HAMLIB profile for the model.
struct SecondProgram {
  SecondProgram(const std::filesystem::path& ini, int model) {
    app.SetDisplay(display);
    app.SetRadio(radio);
    app.IniPath = ini;
    RadioProfile& r = app.Radios[0];
    r.Protocol = Protocol::Hamlib;
    r.RigModel = model;
    r.ComPort = 1;
    r.BaudIndex = 4;
    r.Timeout = 30;
  }
  TestHost host;
  App app{host};
  FakeDisplay display;
  ScriptedPort port{host};
  RadioDispatch radio{app, port, display};
};

// While a HAMLIB profile has the radio, a second program on the same device, native or HAMLIB,
// is refused with the reason, as the native drivers refuse one; once it lets go, the device is
// free again.
TEST_F(HamlibDriverTest, TheDeviceIsHeldAgainstASecondProgram) {
  PtyRadio pty;
  app.IniPath = pty.Ini();
  app.Radios[0].Timeout = 30;
  OpenModel(RIG_MODEL_ICR7000);
  ASSERT_TRUE(host.Boxes().empty());
  // The COM port's link, named as the native port names it.
  const std::filesystem::path device = pty.Ini().parent_path() / "com1";
  const std::string inUse = device.string() + ": in use by another program";

  PosixCommPort native(host, [&](int) { return device; });
  native.SetCommPort(1);
  ASSERT_TRUE(native.SetSettings(" 9600 N,8,1"));
  EXPECT_FALSE(native.SetPortOpen(true));
  EXPECT_EQ(native.OpenError(), inUse);

  SecondProgram second(pty.Ini(), RIG_MODEL_ICR7000);
  second.radio.OpenRadioPort();
  ASSERT_EQ(second.host.Boxes().size(), 1u);
  EXPECT_EQ(second.host.Boxes()[0].text, "Com port 1 Open Failed!\nIcom IC-R7000: " + inUse);

  // The first lets go; the hold goes on the driver's thread, after Hamlib has closed the device.
  static_cast<HamlibDriver&>(radio.Driver()).Close();
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  bool opened = false;
  while (!(opened = native.SetPortOpen(true)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(opened) << native.OpenError();
}

}  // namespace
}  // namespace sv::testing
