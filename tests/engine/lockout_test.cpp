// Lockout: Scan passes by a locked-out channel, leaves one that is locked out while it holds a
// hit, and stops on it again once the lockouts are cleared; the channel stays valid throughout.

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace sv::testing {
namespace {

using Channels = std::vector<int>;

struct LockoutCase {
  const char* name;
  bool banks;
  Channels locked;
  Channels order;
};

class ScanLockout : public EngineTest, public ::testing::WithParamInterface<LockoutCase> {};

TEST_P(ScanLockout, SkipsLockedOutChannelsUntilCleared) {
  const LockoutCase& c = GetParam();
  for (int ch : {3, 7, 9}) ScanChannel(ch);
  if (c.banks) {
    app.Options.BanksOn = kTrue;
    app.Store.ScanBanks[0] = ScanBank{kTrue, 0, 20, "", kFalse};
  }
  for (int ch : c.locked) app.LockedOut[static_cast<std::size_t>(ch)] = true;
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Scan, c.order.size());
  EXPECT_EQ(TunedChannels(), c.order);
  for (int ch : c.locked) EXPECT_EQ(app.Store.Channels[static_cast<std::size_t>(ch)].Valid, kTrue) << ch;

  app.LockedOut.fill(false);
  radio.tunedFreqs.clear();
  app.Saved.Channel = 0;
  RunMode(RequestCode::Scan, 3);
  EXPECT_EQ(TunedChannels(), (Channels{3, 7, 9}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanLockout,
    ::testing::Values(LockoutCase{"OneChannel", false, {7}, {3, 9, 3, 9}},
                      LockoutCase{"FirstAndLast", false, {3, 9}, {7, 7, 7}},
                      LockoutCase{"InABank", true, {7}, {3, 9, 3, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ScanLeavesAHeldChannelOnceItIsLockedOut) {
  for (int ch : {3, 7}) ScanChannel(ch);
  app.Options.ResumeTime = 0;  // held for as long as the signal lasts
  // Channel 7 is busy all the time; without lockout Scan would sit on it for the hour.
  radio.signal = [](const App& a) { return a.Cur.Channel == 7 ? 6 : 0; };
  host.After(20s, [this] {
    ASSERT_EQ(app.Cur.Channel, 7);
    ASSERT_NE(app.SignalLevel, 0);
    app.LockedOut[7] = true;
  });
  RunMode(RequestCode::Scan, 4);
  EXPECT_EQ(TunedChannels(), (Channels{3, 7, 3, 3}));
  EXPECT_LT(host.Elapsed(), 25s);
  EXPECT_EQ(engine.hits.OpenHits(), 0u) << "the held hit ended when Scan left";
}

}  // namespace
}  // namespace sv::testing
