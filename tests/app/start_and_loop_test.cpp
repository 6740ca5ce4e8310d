#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <filesystem>
#include <fstream>

#include "forwarding_radio.h"
#include "program_fixture.h"
#include "run_probe.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

using testing::ProgramTest;

TEST_F(ProgramTest, StartsInManualWithRadioOneAndTheTestRadio) {
  App& app = Start();
  EXPECT_EQ(app.CurRadio, 0);
  EXPECT_EQ(app.SelectedProtocol(), Protocol::Local);
  EXPECT_EQ(app.Queue.BaseMode, RequestCode::Manual);
  EXPECT_TRUE(program->window.window.Visible());
  EXPECT_FALSE(program->window.about.window.Visible());
  EXPECT_TRUE(host.Boxes().empty() || host.Boxes().front().title == "DB Read");
}

TEST_F(ProgramTest, ChannelZeroAndSearchBankZeroStartWithoutModulation) {
  App& app = Start();
  EXPECT_EQ(app.Store.Channels[0].Mode, 0);
  EXPECT_EQ(app.Store.SearchBanks[0].Mode, 0);
  for (int n = 1; n < kChannelCount; ++n) ASSERT_EQ(app.Store.Channels[n].Mode, 1) << n;
  for (int n = 1; n < kBankCount; ++n) ASSERT_EQ(app.Store.SearchBanks[n].Mode, 1) << n;
}

TEST_F(ProgramTest, FirstPassCarriesOutTheStartUpTuneAndReturnsToManual) {
  App& app = Start();
  EXPECT_EQ(app.Queue.Request, RequestCode::Tune);
  app.RunRequestStep();
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_EQ(app.Cur.Mode, 0);
  EXPECT_FALSE(Logged("Entering Manual Mode"));
}

TEST_F(ProgramTest, TuneDuringManualComesBackToManualQuietly) {
  App& app = Start();
  app.RunRequestStep();
  app.Queue.Pending.Freq = 14652000;
  app.Queue.Pending.Mode = 1;
  app.Queue.Request = RequestCode::Tune;
  app.RunRequestStep();
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Saved.Freq, 14652000);
  EXPECT_EQ(app.Saved.Mode, 1);
  EXPECT_FALSE(Logged("Entering Manual Mode"));
}

TEST_F(ProgramTest, RequestPostedWhileARequestTalksToTheRadioIsCarriedOutNext) {
  // The tune's radio exchange yields; a click or a network client posts meanwhile. Whatever is
  // posted then is the next step's work, with the newest values.
  struct PostingRadio : sv::testing::ForwardingRadio {
    using ForwardingRadio::ForwardingRadio;
    std::function<void()> duringTune;
    std::vector<std::int32_t> tuned;
    App* app = nullptr;
    void TuneRadio() override {
      tuned.push_back(app->Cur.Freq);
      if (auto post = std::exchange(duringTune, nullptr)) post();
      ForwardingRadio::TuneRadio();
    }
  };
  App& app = Start();
  PostingRadio radio{program->radio};
  radio.app = &app;
  app.SetRadio(radio);
  app.RunRequestStep();
  const struct {
    const char* name;
    RequestCode second;
    std::function<void()> post;
  } cases[] = {
      {"another tune", RequestCode::Tune,
       [&app] {
         app.Queue.Pending.Freq = 14620000;
         app.Queue.PostRequest(RequestCode::Tune);
       }},
      {"a VFO switch", RequestCode::SwitchVfo, [&app] { app.Queue.PostRequest(RequestCode::SwitchVfo); }},
  };
  for (const auto& c : cases) {
    radio.tuned.clear();
    app.Queue.Pending.Freq = 14610000;
    app.Queue.Pending.Mode = 1;
    app.Queue.PostRequest(RequestCode::Tune);
    const std::uint64_t first = app.Queue.RequestsPosted;
    radio.duringTune = c.post;
    app.RunRequestStep();
    EXPECT_EQ(app.Queue.Request, c.second) << c.name << ": the request posted meanwhile waits for the next step";
    EXPECT_EQ(app.Queue.RequestsDone, first) << c.name;
    app.RunRequestStep();
    EXPECT_EQ(app.Queue.Request, RequestCode::Manual) << c.name;
    EXPECT_EQ(app.Queue.RequestsDone, app.Queue.RequestsPosted) << c.name;
    if (c.second == RequestCode::Tune) {
      EXPECT_EQ(radio.tuned, (std::vector<std::int32_t>{14610000, 14620000}));
    }
  }
}

TEST_F(ProgramTest, RecallCopiesTheChannelButNotTheSavedValues) {
  App& app = Start();
  app.RunRequestStep();
  app.Store.Channels[12] = MemoryChannel{};
  app.Store.Channels[12].Freq = 15110000;
  app.Store.Channels[12].Mode = 4;
  app.Store.Channels[12].Att = kTrue;
  app.Queue.Pending.Channel = 12;
  app.Queue.Request = RequestCode::RecallChannel;
  app.RunRequestStep();
  EXPECT_EQ(app.Cur.Channel, 12);
  EXPECT_EQ(app.Cur.Freq, 15110000);
  EXPECT_EQ(app.Cur.Mode, 4);
  EXPECT_EQ(app.Cur.Att, kTrue);
  EXPECT_EQ(app.Saved.Freq, 0);  // a recall leaves the values Search resumes from alone
  EXPECT_EQ(app.Saved.Mode, 0);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
}

TEST_F(ProgramTest, ChangingRadioDuringSearchEndsInManual) {
  App& app = Start(
      "[Radio1]\nNAME=Second\nPROTOCOL=0\n"
      "[GLOBALS]\nRADIOSEL=0\n");
  app.RunRequestStep();
  program->window.operations.RadioSelCmb.Choose(1);  // the user picks radio 2
  app.Queue.BaseMode = RequestCode::Search;
  program->window.operations.ScanModeButton[2].Select();
  app.Queue.Request = RequestCode::ChangeRadio;
  app.RunRequestStep();
  EXPECT_EQ(app.CurRadio, 1);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(app.Queue.BaseMode, RequestCode::Manual);
  EXPECT_TRUE(program->window.operations.ScanModeButton[0].Value());
  EXPECT_TRUE(Logged("Entering Manual Mode"));
}

TEST_F(ProgramTest, UnknownRequestOnlyYields) {
  App& app = Start();
  app.RunRequestStep();
  app.Queue.Request = static_cast<RequestCode>(42);
  const auto yields = host.Yields();
  const auto freq = app.Cur.Freq;
  app.RunRequestStep();
  EXPECT_EQ(app.Queue.Request, static_cast<RequestCode>(42));
  EXPECT_EQ(host.Yields(), yields + 1);
  EXPECT_EQ(app.Cur.Freq, freq);
}

TEST_F(ProgramTest, ExitWritesTheConfigurationAndEndsTheRun) {
  App& app = Start();
  app.RunRequestStep();
  app.Options.ResumeTime = 25;
  bool saved = false;
  testing::RunProbe probe(app);
  probe.onConfigurationWritten = [&] { saved = fs::exists(dir / "SORVANTA.INI"); };
  try {
    app.ExitProgram();
    FAIL() << "the exit sequence returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  EXPECT_TRUE(saved);
  std::ifstream in(dir / "SORVANTA.INI");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("RSMTIME=25"), std::string::npos);
}

TEST_F(ProgramTest, ClosingTheMainWindowMidScanRunsTheExit) {
  App& app = Start();
  app.RunRequestStep();
  host.After(std::chrono::milliseconds{50}, [&] { program->window.window.UserClose(); });
  app.Queue.Request = RequestCode::Scan;
  app.Queue.BaseMode = RequestCode::Scan;
  EXPECT_THROW(
      {
        for (int i = 0; i < 100000; ++i) app.RunRequestStep();
      },
      ProgramEnded);
  EXPECT_TRUE(fs::exists(dir / "SORVANTA.INI"));
}

}  // namespace
}  // namespace sv
