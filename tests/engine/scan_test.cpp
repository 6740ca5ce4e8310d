// Scan over the memory channels, with and without banks, from the store and from radio memory.

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace sv::testing {
namespace {

using Channels = std::vector<int>;

struct BanksOffCase {
  const char* name;
  int direction;
  int start;
  Channels valid;
  Channels order;
};

class ScanBanksOff : public EngineTest, public ::testing::WithParamInterface<BanksOffCase> {};

TEST_P(ScanBanksOff, VisitsValidChannelsAndWraps) {
  const BanksOffCase& c = GetParam();
  for (int ch : c.valid) ScanChannel(ch);
  ScanChannel(500, false);
  app.SearchDirection = static_cast<std::int16_t>(c.direction);
  app.Saved.Channel = static_cast<std::int16_t>(c.start);
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Scan, c.order.size());
  EXPECT_EQ(TunedChannels(), c.order);
  EXPECT_EQ(Logged(0), "Starting Scan Mode");
  EXPECT_EQ(app.Queue.BaseMode, RequestCode::Scan);
  EXPECT_TRUE(host.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Directions, ScanBanksOff,
    ::testing::Values(BanksOffCase{"Up", 1, 0, {3, 7, 998}, {3, 7, 998, 3, 7}},
                      BanksOffCase{"DownPastZero", -1, 3, {3, 997}, {3, 997, 3, 997}},
                      BanksOffCase{"SingleChannel", 1, 999, {999}, {999, 999}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ScanWithoutValidChannelsKeepsGoingUntilTheModeChanges) {
  app.Queue.Request = RequestCode::Scan;
  host.At(5s, [this] { engine.SelectMode(RequestCode::Manual); });
  engine.RunScan();
  EXPECT_GE(host.Elapsed(), 5s);
  EXPECT_TRUE(radio.calls.empty());
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(EngineTest, ScanListensOnEachChannelForTheSpeedCount) {
  ScanChannel(3);
  ScanChannel(7);
  app.Options.ScanSpeed = 12;
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Scan, 5);  // 3, 7, 3, 7, and the stop during the fifth
  EXPECT_EQ(radio.ReadsOn(3), 3 * 13);
  EXPECT_EQ(radio.ReadsOn(7), 2 * 13);
  EXPECT_EQ(radio.receiveWaits, 5 * 2);
}

TEST_F(EngineTest, ScanResumesFromWhereItStopped) {
  for (int c : {3, 7, 9}) ScanChannel(c);
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Scan, 2);
  EXPECT_EQ(app.Saved.Channel, 9) << "the channel after the last one listened to";
  radio.tunedFreqs.clear();
  RunMode(RequestCode::Scan, 2);
  EXPECT_EQ(TunedChannels(), (Channels{9, 3}));
  EXPECT_EQ(Logged(0), "Starting Scan Mode");
  EXPECT_EQ(Logged(1), "Starting Scan Mode");
}

// ---------------------------------------------------------------- banks on

struct BankRange {
  int bank;
  int start;
  int stop;
};

// Scans by banks, with just these banks valid.
void UseBanks(App& app, const std::vector<BankRange>& banks) {
  app.Options.BanksOn = kTrue;
  for (const BankRange& b : banks) {
    ScanBank& bank = app.Store.ScanBanks[static_cast<std::size_t>(b.bank)];
    bank.Valid = kTrue;
    bank.Start = static_cast<std::int16_t>(b.start);
    bank.Stop = static_cast<std::int16_t>(b.stop);
  }
}

struct BanksOnCase {
  const char* name;
  std::vector<BankRange> banks;
  Channels valid;
  Channels invalid;
  Channels order;
  std::vector<std::string> labels;
};

class ScanBanksOn : public EngineTest, public ::testing::WithParamInterface<BanksOnCase> {};

TEST_P(ScanBanksOn, VisitsTheValidChannelsOfTheValidBanks) {
  const BanksOnCase& c = GetParam();
  UseBanks(app, c.banks);
  for (int ch : c.valid) ScanChannel(ch);
  for (int ch : c.invalid) ScanChannel(ch, false);
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Scan, c.order.size());
  EXPECT_EQ(TunedChannels(), c.order);
  EXPECT_EQ(display.bankLabels, c.labels);
  EXPECT_TRUE(host.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Banks, ScanBanksOn,
    ::testing::Values(
        BanksOnCase{"DownwardBank",
                    {{0, 10, 5}, {1, 20, 21}},
                    {10, 8, 5, 20, 21, 300},
                    {9, 7, 6},
                    // channel 0 lies outside bank 0, so the scan opens with bank 1
                    {20, 21, 10, 8, 5, 20},
                    {"01", "01", "00", "00", "00", "01"}},
        BanksOnCase{"FirstChannelsInvalid", {{0, 100, 110}}, {103, 105}, {100, 101, 102}, {103, 105, 103}, {"00", "00", "00"}},
        BanksOnCase{"LaterBankFirst", {{42, 60, 61}, {7, 30, 30}}, {30, 60, 61}, {}, {30, 60, 61, 30}, {"07", "42", "42", "07"}},
        // banks reaching outside the store: the channels beyond it count as not valid
        BanksOnCase{"BelowTheStore", {{0, -50, 3}}, {2}, {}, {2, 2}, {"00", "00"}},
        BanksOnCase{"AboveTheStore", {{0, 990, 1010}}, {995}, {}, {995, 995}, {"00", "00"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GiveUpCase {
  const char* name;
  std::vector<BankRange> banks;
  Channels valid;
  bool radioMemory;
  int savedChannel;
};

class ScanGivesUp : public EngineTest, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(ScanGivesUp, WithTheNoBanksBoxInManualMode) {
  const GiveUpCase& c = GetParam();
  UseBanks(app, c.banks);
  for (int ch : c.valid) ScanChannel(ch);
  if (c.radioMemory) {
    app.Options.UseRadioMemory = 255;
    app.SelectedRadio().MinChan = 1;
    app.SelectedRadio().MaxChan = 99;
  }
  app.Saved.Channel = static_cast<std::int16_t>(c.savedChannel);
  RunMode(RequestCode::Scan, 1);

  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "No Valid Banks. Scan Terminated!");
  EXPECT_EQ(host.Boxes()[0].title, "No Banks");
  EXPECT_EQ(host.Boxes()[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(host.Boxes()[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
  EXPECT_EQ(app.Queue.BaseMode, RequestCode::Manual);
  EXPECT_EQ(display.modeButtonsSelected, std::vector<int>{0});
  EXPECT_EQ(Logged(0), "Entering Manual Mode");
  EXPECT_EQ(Logged(1), "Starting Scan Mode") << "Manual logged once";
  EXPECT_TRUE(radio.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanGivesUp,
    ::testing::Values(GiveUpCase{"NoValidBank", {}, {5}, false, 0},
                      GiveUpCase{"NoValidChannelInTheBanks", {{0, 10, 20}, {99, 30, 40}}, {5, 25}, false, 0},
                      GiveUpCase{"BankWhollyOutsideTheStore", {{0, 1200, 1300}}, {}, false, 0},
                      // the bank runs past the radio's last channel, and the one valid channel
                      // lies beyond it: the radio's end closes the bank instead of pulling the
                      // channel back onto the same invalid one for ever
                      GiveUpCase{"BankPastTheRadiosRange", {{0, 50, 200}}, {150}, true, 70}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- radio memory

TEST_F(EngineTest, ScanOnRadioMemoryRecallsWithinTheRadiosChannels) {
  app.Options.UseRadioMemory = 255;
  app.SelectedRadio().MinChan = 1;
  app.SelectedRadio().MaxChan = 99;
  for (int c : {1, 50, 99, 300}) ScanChannel(c);
  app.Saved.Channel = 500;
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Scan, 5);
  EXPECT_EQ(radio.recalledChannels, (std::vector<std::int16_t>{99, 1, 50, 99, 1}));
  EXPECT_EQ(radio.Count("Tune"), 0) << "recalled from the radio, not tuned from the store";
}

TEST_F(EngineTest, ScanOnRadioMemoryStaysInsideTheStoreWhatEverTheProfileSays) {
  app.Options.UseRadioMemory = 255;
  app.SelectedRadio().MinChan = -20;
  app.SelectedRadio().MaxChan = 5000;
  for (int c : {0, 999}) ScanChannel(c);
  radio.signal = [](const App&) { return 0; };
  RunMode(RequestCode::Scan, 4);
  EXPECT_EQ(radio.recalledChannels, (std::vector<std::int16_t>{0, 999, 0, 999}));
}

// Manual pressed while a channel holds a hit: the tuning stays on that channel, so that Manual
// shows and logs the channel whose frequency the radio is on, not the next one's number.
TEST_F(EngineTest, LeavingScanForManualStaysOnTheChannelListenedTo) {
  for (const bool banks : {false, true}) {
    SCOPED_TRACE(banks ? "banks on" : "banks off");
    app.Saved.Channel = 1;
    for (int c : {1, 2}) ScanChannel(c);
    if (banks) UseBanks(app, {{0, 1, 2}});
    // On channel 1's frequency, two seconds on and two off.
    const auto t0 = host.Elapsed();
    radio.signal = [this, t0](const App& a) {
      return a.Cur.Freq == FreqOf(1) && (host.Elapsed() - t0) % 4000ms < 2000ms ? 9 : 0;
    };
    app.Queue.Request = RequestCode::Scan;
    display.selected = RequestCode::Scan;
    host.After(4300ms, [this] { display.SelectModeButton(RequestCode::Manual); });
    engine.RunScan();
    EXPECT_EQ(app.Queue.Request, RequestCode::Manual);
    EXPECT_EQ(app.Cur.Freq, FreqOf(1));
    EXPECT_EQ(app.Cur.Channel, 1);
    EXPECT_EQ(app.Saved.Channel, 1);
    ASSERT_FALSE(radio.tunedFreqs.empty());
    EXPECT_EQ(radio.tunedFreqs.back(), app.Cur.Freq);
    radio.signal = nullptr;
    app.SignalLevel = 0;
  }
}

}  // namespace
}  // namespace sv::testing
