// How the rigctld session splits what clients send into commands: several on one line, each
// answered in turn (CQRLOG polls with "+f +m +v"), the one-byte forms of the commands that have
// no letter, and the shared secret that must come before anything else.

#include "remote/rigctl_protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "app/remote_parts.h"
#include "core/null_objects.h"
#include "test_host.h"

namespace sv {
namespace {

class NoPanel : public FrontPanel {
 public:
  RequestTicket SelectVfo(bool) override { return {}; }
};

class RigctlCommandsTest : public ::testing::Test {
 protected:
  RigctlCommandsTest() {
    app.Cur.Freq = 14500000;
    app.Cur.Mode = 1;
    app.SetRadio(radio);
  }
  // What `session` answers to `sent`, the request loop carrying out each set it holds.
  std::string Answers(RigctlSession& session, const std::string& sent, bool* kept = nullptr) {
    std::string out;
    bool keep = session.Receive(sent, out);
    for (int steps = 0; keep && session.Holding() && steps < 10; ++steps) {
      app.RunRequestStep();
      keep = session.Resume(out);
    }
    if (kept != nullptr) *kept = keep;
    return out;
  }

  TestHost host;
  App app{host};
  NoRadio radio;
  NoPanel panel;
  RigctlSession session{RigctlPartsOf(app), panel};
};

struct Case {
  const char* sent;
  const char* answers;
};

TEST_F(RigctlCommandsTest, EachCommandOfALineIsAnsweredInTurn) {
  const Case cases[] = {
      // As Hamlib's rigctld 4.5 answers them with its dummy radio.
      {"+f +m +v\n",
       "get_freq:\nFrequency: 145000000\nRPRT 0\nget_mode:\nMode: FM\nPassband: 15000\nRPRT 0\n"
       "get_vfo:\nVFO: VFOA\nRPRT 0\n"},
      {"f m v\n", "145000000\nFM\n15000\nVFOA\n"},
      {"+f v\n", "get_freq:\nFrequency: 145000000\nRPRT 0\nVFOA\n"},  // the mark is each command's own
      {";f ;v\n", "get_freq:;Frequency: 145000000;RPRT 0\nget_vfo:;VFO: VFOA;RPRT 0\n"},
      {"l STRENGTH \\get_dcd\n", "-54\n0\n"},  // an argument stays with its command
      {"l ? f\n", "STRENGTH\n145000000\n"},     // a "?" ends the arguments
      {"k f\n", "RPRT -11\n145000000\n"},       // an unknown command is refused alone
      {"f\t\tm  \r\n", "145000000\nFM\n15000\n"},
      {"f q f\n", "145000000\nRPRT 0\n"},       // nothing after q
  };
  for (const Case& c : cases) {
    RigctlSession fresh(RigctlPartsOf(app), panel);
    EXPECT_EQ(Answers(fresh, c.sent), c.answers) << c.sent;
  }
}

TEST_F(RigctlCommandsTest, ASetHoldsTheRestOfItsLine) {
  // The read after the set sees what the set tuned, as with rigctld.
  std::string out;
  session.Receive("F 146520000 f M AM 0 +m\n", out);
  EXPECT_EQ(out, "") << "nothing before the set is carried out";
  EXPECT_TRUE(session.Holding());
  app.RunRequestStep();
  session.Resume(out);
  EXPECT_EQ(out, "RPRT 0\n146520000\n");
  EXPECT_TRUE(session.Holding()) << "the mode set waits in its turn";
  app.RunRequestStep();
  session.Resume(out);
  EXPECT_EQ(out, "RPRT 0\n146520000\nRPRT 0\nget_mode:\nMode: AM\nPassband: 6000\nRPRT 0\n");
  EXPECT_EQ(session.Commands(), 4u);
}

TEST_F(RigctlCommandsTest, OneByteFormsOfTheCommandsWithoutALetter) {
  app.SignalLevel = 9;
  const Case cases[] = {
      {"\x8b\n", "1\n"},                // get_dcd, as gpredict sends it
      {"\x88\n", "1\n"},                // get_powerstat
      {"\xf0\n", "0\n"},                // chk_vfo
      {"\xa3\n", "0\nRPRT 0\n"},        // get_lock_mode
      {"\xf3 VFOA\n", "145000000\nFM\n15000\n0\n0\n"},  // get_vfo_info
      {"+\x8b\n", "get_dcd:\nDCD: 1\nRPRT 0\n"},
      {"\x8b \x88 f\n", "1\n1\n145000000\n"},
      {"\x8c\n", "RPRT -11\n"},         // pause: not offered
  };
  for (const Case& c : cases) EXPECT_EQ(Answers(session, c.sent), c.answers) << c.sent;
  EXPECT_EQ(Answers(session, "\x8f\n").rfind("1\n", 0), 0u) << "dump_state";
  EXPECT_TRUE(Answers(session, "\x8f\n").ends_with("\ndone\n"));
}

TEST_F(RigctlCommandsTest, SecretComesBeforeAnyOtherCommand) {
  RigctlSession guarded(RigctlPartsOf(app), panel, "s3cret-Word");
  const Case refused[] = {
      {"f\n", "RPRT -19\n"},
      {"+f\n", "get_freq:\nRPRT -19\n"},
      {"F 146000000\n", "RPRT -19\n"},
      {"k\n", "RPRT -19\n"},  // not even whether a command exists
      {"f m\n", "RPRT -19\nRPRT -19\n"},
  };
  for (const Case& c : refused) EXPECT_EQ(Answers(guarded, c.sent), c.answers) << c.sent;
  EXPECT_EQ(app.Queue.RequestsPosted, 0u) << "nothing reached the request loop";
  EXPECT_EQ(guarded.Commands(), 0u) << "refused commands keep no place for their client";
  EXPECT_EQ(Answers(guarded, "\\password s3cret-word\n"), "RPRT -19\n") << "letter case counts";
  EXPECT_EQ(Answers(guarded, "\\password s3cret-Word f\n"), "RPRT 0\n145000000\n");
  EXPECT_EQ(guarded.Commands(), 2u);
  EXPECT_EQ(Answers(guarded, "F 146000000 f\n"), "RPRT 0\n146000000\n");

  RigctlSession byte(RigctlPartsOf(app), panel, "abc");
  EXPECT_EQ(Answers(byte, "+\x98 abc\n+v\n"), "password:\nRPRT 0\nget_vfo:\nVFO: VFOA\nRPRT 0\n");
  RigctlSession open(RigctlPartsOf(app), panel);
  EXPECT_EQ(Answers(open, "\\password anything\nv\n"), "RPRT 0\nVFOA\n") << "no secret: nothing to check";
}

TEST_F(RigctlCommandsTest, WrongSecretsEndTheConversation) {
  RigctlSession guarded(RigctlPartsOf(app), panel, "abc");
  bool kept = true;
  EXPECT_EQ(Answers(guarded, "\\password ab\n\\password abcd\n", &kept), "RPRT -19\nRPRT -19\n");
  EXPECT_TRUE(kept);
  EXPECT_EQ(Answers(guarded, "\\password\n\\password abc\nf\n", &kept), "RPRT -19\n")
      << "the third wrong one is the last answer";
  EXPECT_FALSE(kept);
  EXPECT_TRUE(guarded.QuitRequested()) << "closed once the answer is out";
  // Quitting needs no secret.
  RigctlSession other(RigctlPartsOf(app), panel, "abc");
  EXPECT_EQ(Answers(other, "q\n", &kept), "RPRT 0\n");
  EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace sv
