// The rigctld protocol as a model: answers in the normal and extended forms, sets that post the
// front panel's requests, refusals, and the line rules that protect the program.

#include "remote/rigctl_protocol.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <array>
#include <utility>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "answering_radio.h"
#include "remote/hamlib_modes.h"
#include "test_host.h"
#include "remote/listen_address.h"
#include "remote/rigctl_dumps.h"
#include "app/remote_parts.h"
#include "app/vfo_front_panel.h"
#include "ui/panel_flags.h"
#include "ui/vfo_panel.h"

namespace sv {
namespace {

struct Posted {
  std::int32_t freq;
  int mode;
  Flag att;
  bool operator==(const Posted&) const = default;
};

// The protocol drives the program's own VFO panel, so what it posts is what a click posts.
class RigctlTest : public ::testing::Test {
 protected:
  RigctlTest() {
    app.Cur.Freq = 14652000;
    app.Cur.Mode = 1;
    app.Cur.Att = kTrue;
    app.SetRadio(radio);
  }
  // The tune waiting for the request loop, if one was posted; once the loop has carried it
  // out, the tune it carried out.
  std::optional<Posted> PostedTune() const {
    if (app.Queue.Request != RequestCode::Tune) return carriedOut_;
    return Posted{app.Queue.Pending.Freq, app.Queue.Pending.Mode, app.Queue.Pending.Att};
  }
  // One step of the request loop, carrying out what waits, with the radio answering or not.
  void CarryOut(bool radioAnswers = true) {
    carriedOut_ = PostedTune();
    carriedRequest_ = app.Queue.Request;
    radio.answers = radioAnswers;
    app.RunRequestStep();
    radio.answers = true;
  }

  // A set through the session as a client sends it: its answer is held until the request loop
  // has carried out what it posted, which the test then does in the loop's place.
  std::string SetAnswer(const std::string& line, bool radioAnswered = true) {
    carriedOut_.reset();
    carriedRequest_.reset();
    std::string out;
    session.Receive(line + "\n", out);
    if (!session.Holding()) return out;
    EXPECT_EQ(out, "") << line << ": answered before the request was carried out";
    session.Resume(out);
    EXPECT_TRUE(session.Holding()) << line;
    CarryOut(radioAnswered);
    session.Resume(out);
    EXPECT_FALSE(session.Holding()) << line;
    return out;
  }

  TestHost host;
  App app{host};
  testing::AnsweringRadio radio;
  std::optional<Posted> carriedOut_;
  std::optional<RequestCode> carriedRequest_;
  // What the last set posted: the request waiting, or the one the loop carried out for it.
  RequestCode PostedRequest() const { return carriedRequest_.value_or(app.Queue.Request); }
  PanelFlags flags;
  VfoPanel vfo{app, flags};
  VfoFrontPanel panel{app, vfo};
  RigctlSession session{RigctlPartsOf(app), panel};
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

struct AnswerCase {
  const char* line;
  const char* answer;
};

TEST_F(RigctlTest, ReadsAnswerFromTheTuningState) {
  app.SignalLevel = 5;
  app.VfoSelect = kTrue;
  const AnswerCase cases[] = {
      {"f", "146520000\n"},
      {"\\get_freq", "146520000\n"},
      {"m", "FM\n15000\n"},
      {"\\get_mode", "FM\n15000\n"},
      {"v", "VFOB\n"},
      {"\\get_vfo", "VFOB\n"},
      {"l STRENGTH", "-24\n"},
      {"\\get_level STRENGTH", "-24\n"},
      {"\\get_dcd", "1\n"},
      {"\\chk_vfo", "0\n"},
      {"s", "0\nVFOA\n"},
      {"\\get_powerstat", "1\n"},
      {"\\get_lock_mode", "0\nRPRT 0\n"},
      {"+f", "get_freq:\nFrequency: 146520000\nRPRT 0\n"},
      {"+\\get_mode", "get_mode:\nMode: FM\nPassband: 15000\nRPRT 0\n"},
      {"+v", "get_vfo:\nVFO: VFOB\nRPRT 0\n"},
      {"+l STRENGTH", "get_level: STRENGTH\n-24\nRPRT 0\n"},
      {"+\\get_dcd", "get_dcd:\nDCD: 1\nRPRT 0\n"},
      {"+\\chk_vfo", "ChkVFO: 0\n"},
      {";f", "get_freq:;Frequency: 146520000;RPRT 0\n"},
      {"|m", "get_mode:|Mode: FM|Passband: 15000|RPRT 0\n"},
      {"f\r", "146520000\n"},
      {"  f  ", "146520000\n"},
      {"", ""},
  };
  for (const AnswerCase& c : cases) EXPECT_EQ(session.Answer(c.line), c.answer) << c.line;
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual) << "reads post nothing";
  EXPECT_EQ(app.VfoSelect, kTrue);
}

TEST_F(RigctlTest, RefusalsCarryHamlibsCodes) {
  const AnswerCase cases[] = {
      {"k", "RPRT -11\n"},          // a command this port does not offer
      {"\\set_ptt 1", "RPRT -11\n"},  // a receiver does not transmit
      {"T 2", "RPRT -11\n"},
      {"S 1 VFOB", "RPRT -11\n"},
      {"+T 1", "set_ptt: 1\nRPRT -11\n"},
      {"T", "RPRT -1\n"},
      {"T on", "RPRT -1\n"},
      {"S 0", "RPRT -1\n"},
      {"S 2 VFOA", "RPRT -1\n"},
      {"\\get_vfo_info", "RPRT -1\n"},
      {"\\get_vfo_info VFOC", "RPRT -1\n"},
      {"\\get_vfo_info VFOB", "RPRT -11\n"},  // the VFO the radio does not listen on
      {"M WFM 0", "RPRT -1\n"},     // the test radio's FMw is FM's wide filter, not wide FM
      {"\\nonsense", "RPRT -11\n"},
      {"ff", "RPRT -11\n"},
      {"+\\nonsense", "RPRT -11\n"},
      {"F", "RPRT -1\n"},           // a missing or bad argument
      {"F abc", "RPRT -1\n"},
      {"F 0", "RPRT -1\n"},
      {"F -5", "RPRT -1\n"},
      {"F 10000000000", "RPRT -1\n"},
      {"F nan", "RPRT -1\n"},
      {"M XYZ 0", "RPRT -1\n"},
      {"M", "RPRT -1\n"},
      {"V VFOC", "RPRT -1\n"},
      {"l", "RPRT -1\n"},
      {"l SQL", "RPRT -11\n"},
      {"+F abc", "set_freq: abc\nRPRT -1\n"},
      {"+l RFPOWER", "get_level: RFPOWER\nRPRT -11\n"},
  };
  for (const AnswerCase& c : cases) EXPECT_EQ(session.Answer(c.line), c.answer) << c.line;
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual) << "nothing refused reaches the radio";
  EXPECT_EQ(app.VfoSelect, kFalse);
}

struct SetCase {
  const char* line;
  const char* answer;
  Posted posted;
};

TEST_F(RigctlTest, SetsPostTheFrontPanelsTune) {
  const SetCase cases[] = {
      {"F 146000000", "RPRT 0\n", {14600000, 1, kTrue}},
      {"F 146520000.000000", "RPRT 0\n", {14652000, 1, kTrue}},
      {"\\set_freq 1.4652e8", "RPRT 0\n", {14652000, 1, kTrue}},
      {"F 145000015", "RPRT 0\n", {14500002, 1, kTrue}},  // a half step goes to the even one
      {"F 145000025", "RPRT 0\n", {14500002, 1, kTrue}},
      {"F 9999999990", "RPRT 0\n", {999999999, 1, kTrue}},
      {"+F 145000000", "set_freq: 145000000\nRPRT 0\n", {14500000, 1, kTrue}},
      {"M AM 0", "RPRT 0\n", {14652000, 4, kTrue}},
      {"M USB 2400", "RPRT 0\n", {14652000, 6, kTrue}},
      {"M FMN 0", "RPRT 0\n", {14652000, 2, kTrue}},
      {"M CW 500", "RPRT 0\n", {14652000, 8, kTrue}},
      {"M RTTY 0", "RPRT 0\n", {14652000, 9, kTrue}},
      {"M lsb 0", "RPRT 0\n", {14652000, 5, kTrue}},
      {"+M AM 0", "set_mode: AM 0\nRPRT 0\n", {14652000, 4, kTrue}},
  };
  for (const SetCase& c : cases) {
    app.Queue.Request = RequestCode::Manual;
    app.Cur.Freq = 14652000;  // each set starts from the same tuning
    EXPECT_EQ(SetAnswer(c.line), c.answer) << c.line;
    EXPECT_EQ(PostedTune(), c.posted) << c.line;
  }
}

TEST_F(RigctlTest, SetsInQuickSuccessionBuildOnThePendingTune) {
  // Two clients: the loop has not carried out the first one's tune yet when the second sets
  // the mode, which must not bring the old frequency back.
  RigctlSession other{RigctlPartsOf(app), panel};
  std::string first, second;
  session.Receive("F 14074000\n", first);
  other.Receive("M USB 0\n", second);
  EXPECT_EQ(PostedTune(), (Posted{1407400, 6, kTrue}));
  EXPECT_EQ(session.Answer("f"), "146520000\n") << "a read answers what the radio is tuned to";
  CarryOut();
  session.Resume(first);
  other.Resume(second);
  EXPECT_EQ(first, "RPRT 0\n");
  EXPECT_EQ(second, "RPRT 0\n");
}

TEST_F(RigctlTest, LinesBehindAHeldSetWaitAndAreAnsweredInOrder) {
  // A tracker's sequence: each set reaches the loop only after the one before it was done.
  std::string out;
  session.Receive("V VFOB\nF 435100000\nf\n", out);
  EXPECT_EQ(out, "");
  EXPECT_EQ(app.Queue.Request, RequestCode::SwitchVfo) << "the tune waits behind the VFO";
  app.Cur.Freq = 14500000;
  CarryOut();
  session.Resume(out);
  EXPECT_EQ(out, "RPRT 0\n");
  EXPECT_EQ(PostedTune(), (Posted{43510000, 1, kTrue}));
  CarryOut();  // the loop tunes the radio
  session.Resume(out);
  EXPECT_EQ(out, "RPRT 0\nRPRT 0\n435100000\n") << "a read after a set sees the new value";
}

TEST_F(RigctlTest, HeldSetEndsAsTheRequestDoes) {
  struct Case {
    const char* name;
    std::function<void()> loop;  // what becomes of the posted tune
    const char* answer;
  };
  const Case cases[] = {
      {"carried out", [this] { CarryOut(); }, "RPRT 0\n"},
      {"radio silent", [this] { CarryOut(false); }, "RPRT -5\n"},
      {"replaced by a mode button", [this] { app.Queue.PostRequest(RequestCode::Scan); }, "RPRT 0\n"},
      {"loop busy too long", [this] { host.Advance(kRigctlSetWait); }, "RPRT -5\n"},
  };
  for (const Case& c : cases) {
    app.Queue.Request = RequestCode::Manual;
    app.Queue.LastRequestAnswered = true;
    std::string out;
    session.Receive("F 146000000\n", out);
    session.Resume(out);
    ASSERT_TRUE(session.Holding()) << c.name;
    c.loop();
    session.Resume(out);
    EXPECT_FALSE(session.Holding()) << c.name;
    EXPECT_EQ(out, c.answer) << c.name;
  }
}

TEST_F(RigctlTest, VfoSelection) {
  struct Case {
    const char* line;
    const char* answer;
    Flag vfoB;
    bool posted;  // the VFO button was pressed
  } cases[] = {
      {"V VFOB", "RPRT 0\n", kTrue, true},
      {"V VFOB", "RPRT 0\n", kTrue, false},  // already on B: the toggle is left alone
      {"V VFOA", "RPRT 0\n", kFalse, true},
      {"V Sub", "RPRT 0\n", kTrue, true},
      {"V Main", "RPRT 0\n", kFalse, true},
      {"+\\set_vfo VFOB", "set_vfo: VFOB\nRPRT 0\n", kTrue, true},
      {"V currVFO", "RPRT 0\n", kTrue, false},
  };
  for (const Case& c : cases) {
    app.Queue.Request = RequestCode::Manual;
    EXPECT_EQ(SetAnswer(c.line), c.answer) << c.line;
    EXPECT_EQ(app.VfoSelect, c.vfoB) << c.line;
    EXPECT_EQ(PostedRequest(), c.posted ? RequestCode::SwitchVfo : RequestCode::Manual) << c.line;
  }
  EXPECT_EQ(vfo.VSelBut.Caption(), "VFO-B") << "the button shows the VFO the port chose";
}

TEST_F(RigctlTest, StrengthFollowsTheMeter) {
  const int expected[] = {-54, -48, -42, -36, -30, -24, -18, -12, -6, 0, 10, 20};
  for (int level = 0; level <= 11; ++level) {
    app.SignalLevel = static_cast<std::uint8_t>(level);
    EXPECT_EQ(session.Answer("l STRENGTH"), std::to_string(expected[level]) + "\n") << level;
    EXPECT_EQ(session.Answer("\\get_dcd"), level != 0 ? "1\n" : "0\n");
  }
}

// Each protocol's radio under Hamlib's names for what it really does: the name a modulation reads
// as, and the modulation a name tunes (0: the radio, as the program drives it, has no such mode).
TEST(HamlibModes, NamesBothWaysByProtocol) {
  using P = Protocol;
  struct Case {
    P protocol;
    std::array<const char*, 10> names;  // by ModeNames index
    std::array<std::pair<const char*, int>, 8> sets;
  } cases[] = {
      {P::Icom,
       {"", "FM", "FMN", "FM", "AM", "LSB", "USB", "FM", "CW", "RTTY"},
       {{{"FM", 1}, {"FMN", 2}, {"WFM", 0}, {"AM", 4}, {"USB", 6}, {"CW", 8}, {"RTTY", 9}, {"PKTLSB", 5}}}},
      {P::Opto,
       {"", "FM", "FMN", "FM", "AM", "LSB", "USB", "FM", "CW", "RTTY"},
       {{{"FM", 1}, {"FMN", 2}, {"WFM", 0}, {"AM", 4}, {"USB", 6}, {"CW", 8}, {"RTTY", 9}, {"LSB", 5}}}},
      {P::Local,
       {"", "FM", "FMN", "FM", "AM", "LSB", "USB", "FM", "CW", "RTTY"},
       {{{"fm", 1}, {"FMN", 2}, {"WFM", 0}, {"AM", 4}, {"USB", 6}, {"CWR", 8}, {"RTTYR", 9}, {"SAM", 0}}}},
      {P::Kenwood,
       {"", "FM", "FM", "FM", "AM", "LSB", "USB", "RTTY", "CW", "RTTY"},
       {{{"FM", 1}, {"FMN", 1}, {"WFM", 0}, {"AM", 4}, {"USB", 6}, {"CW", 8}, {"RTTY", 9}, {"PKTUSB", 6}}}},
      {P::Aor3000,
       {"", "FM", "FM", "WFM", "AM", "LSB", "USB", "USB", "CW", "CW"},
       {{{"FM", 1}, {"FMN", 1}, {"WFM", 3}, {"AM", 4}, {"USB", 6}, {"CW", 8}, {"RTTY", 0}, {"LSB", 5}}}},
      {P::Aor8000,
       {"", "WFM", "FM", "WFM", "AM", "LSB", "USB", "WFM", "CW", "WFM"},
       {{{"FM", 2}, {"FMN", 2}, {"WFM", 1}, {"AM", 4}, {"USB", 6}, {"CW", 8}, {"RTTY", 0}, {"LSB", 5}}}},
      {P::Hamlib,
       {"", "FM", "FMN", "WFM", "AM", "LSB", "USB", "USB", "CW", "RTTY"},
       {{{"FM", 1}, {"FMN", 2}, {"WFM", 3}, {"AM", 4}, {"USB", 6}, {"CW", 8}, {"RTTY", 9}, {"", 0}}}},
  };
  for (const Case& c : cases) {
    const std::string protocol(ProtocolRowOf(c.protocol).name);
    for (int mode = 0; mode < 10; ++mode) {
      EXPECT_EQ(HamlibModeName(c.protocol, mode), c.names[static_cast<std::size_t>(mode)]) << protocol << " " << mode;
    }
    EXPECT_EQ(HamlibModeName(c.protocol, 10), "") << protocol;
    for (const auto& [name, mode] : c.sets) {
      const std::optional<int> want = mode == 0 ? std::nullopt : std::optional<int>(mode);
      EXPECT_EQ(ModeFromHamlib(c.protocol, name), want) << protocol << " " << name;
      // What is tuned reads back under the name that was asked for (a variant as its plain mode).
      if (want && std::string_view(name) != "FMN" && !std::string_view(name).starts_with("PKT") &&
          !std::string_view(name).ends_with("R")) {
        EXPECT_TRUE(EqualsNoCase(HamlibModeName(c.protocol, *want), name)) << protocol << " " << name;
      }
    }
  }
}

// The modes a client may set are those the state dump lists, and only those.
TEST(HamlibModes, StateDumpListsTheRadiosModes) {
  EXPECT_EQ(HamlibModeBits(Protocol::Icom), 0x20003fu) << "no wide FM";
  EXPECT_EQ(HamlibModeBits(Protocol::Aor3000), 0x6fu) << "no RTTY, no narrow FM of its own";
  EXPECT_EQ(HamlibModeBits(Protocol::Hamlib), 0x20007fu);
}

// A client's mode set on the radio in use, and how the mode then reads.
TEST_F(RigctlTest, ModeSetAndReadOnEachProtocol) {
  struct Case {
    Protocol protocol;
    const char* line;
    const char* answer;
    int posted;  // 0: nothing
    int readBack;  // the modulation the radio then reports
    const char* read;
  } cases[] = {
      {Protocol::Icom, "M FM 0", "RPRT 0\n", 1, 3, "FM\n15000\n"},  // 05 01: FM, wide filter
      {Protocol::Icom, "M WFM 0", "RPRT -1\n", 0, 3, "FM\n15000\n"},
      {Protocol::Icom, "M FMN 0", "RPRT 0\n", 2, 2, "FMN\n12500\n"},
      {Protocol::Aor3000, "M WFM 0", "RPRT 0\n", 3, 3, "WFM\n230000\n"},
      {Protocol::Aor8000, "M WFM 0", "RPRT 0\n", 1, 1, "WFM\n230000\n"},
      {Protocol::Aor8000, "M FM 0", "RPRT 0\n", 2, 2, "FM\n15000\n"},
      {Protocol::Hamlib, "\\set_mode WFM 0", "RPRT 0\n", 3, 3, "WFM\n230000\n"},
      {Protocol::Kenwood, "M RTTY 0", "RPRT 0\n", 9, 9, "RTTY\n2400\n"},
  };
  for (const Case& c : cases) {
    app.SelectedRadio().Protocol = c.protocol;
    app.Queue.Request = RequestCode::Manual;
    EXPECT_EQ(SetAnswer(c.line), c.answer) << c.line;
    if (c.posted == 0) {
      EXPECT_EQ(PostedRequest(), RequestCode::Manual) << c.line;
    } else {
      ASSERT_TRUE(PostedTune()) << c.line;
      EXPECT_EQ(PostedTune()->mode, c.posted) << c.line;
    }
    app.Cur.Mode = static_cast<std::uint8_t>(c.readBack);
    EXPECT_EQ(session.Answer("m"), c.read) << c.line;
  }
}

// The commands clients send at connect and in use that read the radio's description, its VFOs
// and its transmitter, in the normal and the extended forms.
TEST_F(RigctlTest, DescriptionsSplitAndPtt) {
  app.SelectedRadio().Protocol = Protocol::Icom;
  app.SelectedRadio().Name = RadioProfile::PadName("IC-R7100");
  const AnswerCase cases[] = {
      {"S 0 VFOA", "RPRT 0\n"},
      {"+S 0 VFOA", "set_split_vfo: 0 VFOA\nRPRT 0\n"},
      {"\\set_split_vfo 0 VFOB", "RPRT 0\n"},
      {"T 0", "RPRT 0\n"},
      {"+T 0", "set_ptt: 0\nRPRT 0\n"},
      {"t", "0\n"},
      {"+t", "get_ptt:\nPTT: 0\nRPRT 0\n"},
      {"\\get_vfo_info VFOA", "146520000\nFM\n15000\n0\n0\n"},
      {"\\get_vfo_info currVFO", "146520000\nFM\n15000\n0\n0\n"},
      {"+\\get_vfo_info VFOA",
       "get_vfo_info: VFOA\nFreq: 146520000\nMode: FM\nWidth: 15000\nSplit: 0\nSatMode: 0\nRPRT 0\n"},
      {"\\get_info", "Sorvanta " SV_VERSION ": IC-R7100 (ICOM)\n"},
      {"_", "Sorvanta " SV_VERSION ": IC-R7100 (ICOM)\n"},
      {"+\\get_info", "get_info:\nInfo: Sorvanta " SV_VERSION ": IC-R7100 (ICOM)\nRPRT 0\n"},
  };
  for (const AnswerCase& c : cases) EXPECT_EQ(session.Answer(c.line), c.answer) << c.line;
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual) << "none of them reaches the radio";

  const std::string info = session.Answer("+\\get_rig_info");
  const std::string body = "VFO=VFOA Freq=146520000 Mode=FM Width=15000 RX=1 TX=0\n"
                           "VFO=VFOB Freq=0 Mode=None Width=0 RX=0 TX=0\nSplit=0 SatMode=0\nRig=IC-R7100\n"
                           "App=Sorvanta\nVersion=" SV_VERSION "\n";
  EXPECT_EQ(info, "get_rig_info:\n" + body + fmt::format("CRC={:#010x}\n", Crc32(body)) + "\nRPRT 0\n");
  EXPECT_EQ(session.Answer("\\get_rig_info"), info.substr(14, info.size() - 14 - 7)) << "the same text, alone";

  const std::string caps = session.Answer("+\\dump_caps");
  EXPECT_TRUE(caps.starts_with("dump_caps:\nCaps dump for model: 2\nModel name:\tIC-R7100\n")) << caps;
  EXPECT_NE(caps.find("\nMode list: AM CW USB LSB RTTY FM FMN \n"), std::string::npos) << caps;
  EXPECT_NE(caps.find("\nCan set VFO:\tY\n"), std::string::npos);
  EXPECT_TRUE(caps.ends_with("\nOverall backend warnings: 0\nRPRT 0\n"));
  EXPECT_EQ(session.Answer("\\dump_caps"), caps.substr(11, caps.size() - 11 - 7));
}

TEST(RigInfo, ChecksumIsCrc32) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the check value of CRC-32/ISO-HDLC
}

TEST_F(RigctlTest, DumpStateDescribesTheSelectedRadio) {
  app.SelectedRadio().MinFreq = 50000;
  app.SelectedRadio().MaxFreq = 99900000;
  app.SelectedRadio().Timeout = 150;
  const std::string state = session.Answer("\\dump_state");
  // Hamlib's client waits this long for any answer: a set's answer may take the server's wait
  // for the request loop and one radio exchange.
  EXPECT_NE(state.find(fmt::format("\ntimeout={}\n", kRigctlSetWait.count() + 150)), std::string::npos) << state;
  EXPECT_EQ(state.rfind("1\n2\n0\n500000.000000 999000000.000000 0x20003f -1 -1 0x3 0x0\n0 0 0 0 0 0 0\n", 0), 0u) << state;
  EXPECT_NE(state.find("\n0x40000000\n"), std::string::npos) << "the STRENGTH level";
  EXPECT_TRUE(state.ends_with("\ndone\n")) << "a read's values alone";
  // Hamlib's client may switch VFOs, but is told that both are read without switching, so it
  // never flips the radio on its own at its start (which would push out another client's tune).
  EXPECT_NE(state.find("\nhas_set_vfo=1\n"), std::string::npos);
  EXPECT_NE(state.find("\ntargetable_vfo=0x3\n"), std::string::npos);
  const std::string extended = session.Answer("+\\dump_state");
  EXPECT_EQ(extended.rfind("dump_state:\n1\n", 0), 0u);
  EXPECT_TRUE(extended.ends_with("\ndone\nRPRT 0\n"));
}

TEST_F(RigctlTest, LinesArriveInPiecesAndTogether) {
  std::string out;
  EXPECT_TRUE(session.Receive("f\nm", out));
  EXPECT_EQ(out, "146520000\n");
  EXPECT_TRUE(session.Receive("\n\\get_d", out));
  EXPECT_TRUE(session.Receive("cd\n", out));
  EXPECT_EQ(out, "146520000\nFM\n15000\n0\n");
}

TEST_F(RigctlTest, QuitAnswersAndEndsTheConversation) {
  std::string out;
  EXPECT_FALSE(session.Receive("f\nq\nf\n", out));
  EXPECT_EQ(out, "146520000\nRPRT 0\n") << "nothing after q is answered";
  EXPECT_TRUE(session.QuitRequested());
}

TEST_F(RigctlTest, OverlongLineEndsTheConversation) {
  std::string out;
  EXPECT_TRUE(session.Receive(std::string(kRigctlMaxLine, 'x'), out)) << "1 KiB is still a line";
  EXPECT_FALSE(session.Receive("y", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(session.QuitRequested());

  RigctlSession other(RigctlPartsOf(app), panel);
  EXPECT_FALSE(other.Receive("F " + std::string(2000, '1') + "\n", out)) << "also within one read";
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

TEST(ListenAddress, Forms) {
  struct Case {
    const char* text;
    const char* host;  // nullptr: refused
    int port;
  } cases[] = {
      {"4532", "127.0.0.1", 4532},
      {"0.0.0.0:4532", "0.0.0.0", 4532},
      {"192.168.1.5:1", "192.168.1.5", 1},
      {"localhost:65535", "127.0.0.1", 65535},
      {"[::1]:4532", "::1", 4532},
      {"", nullptr, 0},
      {"0", nullptr, 0},
      {"65536", nullptr, 0},
      {"45x", nullptr, 0},
      {"-1", nullptr, 0},
      {"host.example:4532", nullptr, 0},
      {"1.2.3.4:", nullptr, 0},
      {"[::1]4532", nullptr, 0},
      {"[nothost]:4532", nullptr, 0},
      {"999999999999", nullptr, 0},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto got = ParseListenAddress(c.text, why);
    if (c.host == nullptr) {
      EXPECT_FALSE(got) << c.text;
      EXPECT_FALSE(why.empty()) << c.text;
    } else {
      ASSERT_TRUE(got) << c.text << ": " << why;
      EXPECT_EQ(got->host, c.host);
      EXPECT_EQ(got->port, c.port);
    }
  }
}

}  // namespace
}  // namespace sv
