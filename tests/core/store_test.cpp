#include <gtest/gtest.h>

#include "core/app.h"
#include "test_host.h"

namespace sv {
namespace {

struct StoreTest : ::testing::Test {
  TestHost host;
  App app{host};
};

TEST_F(StoreTest, ClearChannelResetsEverythingButSignalAndWritten) {
  MemoryChannel& ch = app.Store.Channels[5];
  ch.Freq = 14652000;
  ch.Mode = 4;
  ch.Valid = ch.Delay = ch.Att = ch.Resume = ch.AuxOn = kTrue;
  ch.Count = 3;
  ch.Time = 77;
  ch.Signal = 9;
  ch.TimeStamp = host.Now();
  ch.Service = "Marine";
  ch.Aux = 4;
  ch.Written = kTrue;

  app.Store.ClearChannel(5);

  EXPECT_EQ(ch.Freq, 0);
  EXPECT_EQ(ch.Mode, 1);
  EXPECT_EQ(ch.Valid, kFalse);
  EXPECT_EQ(ch.Delay, kFalse);
  EXPECT_EQ(ch.Att, kFalse);
  EXPECT_EQ(ch.Resume, kFalse);
  EXPECT_EQ(ch.AuxOn, kFalse);
  EXPECT_EQ(ch.Count, 0);
  EXPECT_EQ(ch.Time, 0);
  EXPECT_FALSE(ch.TimeStamp.has_value());
  EXPECT_EQ(ch.Service, "");
  EXPECT_EQ(ch.Aux, 0);
  EXPECT_EQ(ch.Signal, 9);
  EXPECT_EQ(ch.Written, kTrue);
}

TEST_F(StoreTest, ClearedSearchBankMadeValidHasFmAndZeroRange) {
  SearchBank& b = app.Store.SearchBanks[7];
  b = {kTrue, 100, 200, 5, 4, "Air", kTrue};
  app.Store.ClearSearchBank(7);
  b.Valid = kTrue;
  EXPECT_EQ(b.StartFreq, 0);
  EXPECT_EQ(b.StopFreq, 0);
  EXPECT_EQ(b.Step, 0);
  EXPECT_EQ(b.Mode, 1);
  EXPECT_EQ(b.Service, "");
  EXPECT_EQ(b.Written, kTrue);

  ScanBank& s = app.Store.ScanBanks[3];
  s = {kTrue, 10, 5, "Fire", kTrue};
  app.Store.ClearScanBank(3);
  EXPECT_EQ(s.Valid, kFalse);
  EXPECT_EQ(s.Start, 0);
  EXPECT_EQ(s.Stop, 0);
  EXPECT_EQ(s.Service, "");
  EXPECT_EQ(s.Written, kTrue);
}

TEST_F(StoreTest, ClearAllTouchesOnlyTheStore) {
  app.Store.Channels[999].Freq = 1;
  app.Store.ScanBanks[99].Valid = kTrue;
  app.Store.SearchBanks[0].Step = 5;
  app.Radios[2].Name = RadioProfile::PadName("Scanner");
  app.Options.ResumeTime = 33;
  app.Options.PriorityOn = kTrue;
  app.Queue.Request = RequestCode::Search;
  app.Cur.Freq = 5000;

  app.Store.ClearAll();

  EXPECT_EQ(app.Store.Channels[999].Freq, 0);
  EXPECT_EQ(app.Store.ScanBanks[99].Valid, kFalse);
  EXPECT_EQ(app.Store.SearchBanks[0].Step, 0);
  EXPECT_EQ(app.Queue.Request, RequestCode::Search);
  EXPECT_EQ(app.Radios[2].Name, RadioProfile::PadName("Scanner"));
  EXPECT_EQ(app.Options.ResumeTime, 33);
  EXPECT_EQ(app.Options.PriorityOn, kTrue);
  EXPECT_EQ(app.Cur.Freq, 5000);
}

TEST_F(StoreTest, ResetTuningStateZeroesTheTuningSwitchesToManualAndKeepsTheStore) {
  app.Queue.Request = RequestCode::Search;
  app.Queue.BaseMode = RequestCode::Search;
  app.Saved.Freq = app.Queue.Pending.Freq = app.Cur.Freq = 123;
  app.Saved.Channel = app.Queue.Pending.Channel = app.Cur.Channel = 7;
  app.StepValue = 500;
  app.Cur.Att = kTrue;
  app.Queue.AfterFileRequest = RequestCode::LoadAll;
  app.Store.Channels[1].Freq = 42;
  app.ResetTuningState();
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(app.Queue.BaseMode, RequestCode::Manual);
  EXPECT_EQ(app.Saved.Freq, 0);
  EXPECT_EQ(app.Queue.Pending.Freq, 0);
  EXPECT_EQ(app.Cur.Freq, 0);
  EXPECT_EQ(app.Cur.Channel, 0);
  EXPECT_EQ(app.Saved.Channel, 0);
  EXPECT_EQ(app.Queue.Pending.Channel, 0);
  EXPECT_EQ(app.StepValue, 1);
  EXPECT_EQ(app.Cur.Att, kFalse);
  EXPECT_EQ(app.Queue.AfterFileRequest, RequestCode::Manual);
  EXPECT_EQ(app.Store.Channels[1].Freq, 42);
}

TEST_F(StoreTest, WrapRule) {
  const struct {
    std::int64_t in;
    std::int32_t out;
  } cases[] = {{1000000000, 0}, {-1, 999999999}, {999999999, 999999999}, {0, 0}, {999999990 + 10, 0}};
  for (const auto& c : cases) EXPECT_EQ(app.WrapFreq(c.in), c.out) << c.in;
}

TEST_F(StoreTest, ModeOutsideTheTableIsNamedNotAvailable) { EXPECT_STREQ(ModeName(200), "n/a"); }

TEST_F(StoreTest, SignalOffBranches) {
  // A threshold set: only the threshold goes.
  app.SignalThreshold = 3;
  app.SignalLevel = 7;
  app.Radios[0].Protocol = Protocol::Icom;
  app.SignalOff();
  EXPECT_EQ(app.SignalThreshold, 0);
  EXPECT_EQ(app.SignalLevel, 7);
  EXPECT_EQ(app.SkipSignal, kFalse);
  // Then the signal: a real radio skips the rest of the signal.
  app.SignalOff();
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(app.SkipSignal, kTrue);
  // No signal: nothing to skip.
  app.SignalOff();
  EXPECT_EQ(app.SkipSignal, kFalse);
  // The test radio never skips.
  app.Radios[0].Protocol = Protocol::Local;
  app.SignalLevel = 4;
  app.SignalOff();
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(app.SkipSignal, kFalse);
}

}  // namespace
}  // namespace sv
