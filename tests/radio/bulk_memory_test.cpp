// Load All and Set All over every protocol against radiosim's receivers, which keep a memory.

#include <gtest/gtest.h>

#include <optional>

#include <fmt/format.h>

#include "radio/bulk_memory.h"
#include "radio_fixture.h"
#include "sim_radio_fixture.h"

namespace sv::testing {
namespace {

using std::chrono::milliseconds;

// A protocol, three modulations it tells apart, and its radio's own codes for them.
struct BulkCase {
  const char* name;
  Protocol protocol;
  std::array<std::uint8_t, 3> modes;
  std::array<radiosim::Mode, 3> codes;
  const char* notResponding;
};

class BulkTest : public SimRadioTest, public ::testing::WithParamInterface<BulkCase> {
 protected:
  BulkTest() {
    app.SetBulk(bulk);
    Use(GetParam().protocol);
    app.Radios[0].MinChan = 95;
    app.Radios[0].MaxChan = 105;
    Open();
  }

  // Channel n of the radio: 14x.xxx MHz in one of three modes; every fourth one empty.
  static bool Filled(int n) { return n % 4 != 0; }
  static std::int32_t FreqOf(int n) { return 14000000 + n * 1250; }
  std::uint8_t ModeOf(int n) const { return GetParam().modes[static_cast<std::size_t>(n % 3)]; }
  radiosim::Mode CodeOf(int n) const { return GetParam().codes[static_cast<std::size_t>(n % 3)]; }
  const std::optional<radiosim::Memory>& InRadio(int n) { return port.State().MemoryAt(n); }

  BulkMemory bulk{app, radio, TransferViews(display)};
};

TEST_P(BulkTest, LoadAllFillsTheStoreFromTheRadio) {
  for (int n = 95; n < 105; ++n)
    if (Filled(n)) StoreInRadio(n, FreqOf(n), CodeOf(n));
  app.Store.Channels[105].Freq = 12345;
  app.Store.Channels[97].Service = "gone after the load";
  display.memPanelChannel = 7;
  app.Queue.Request = RequestCode::LoadAll;
  bulk.LoadAllMemories();
  for (int n = 95; n < 105; ++n) {
    const MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(n)];
    EXPECT_EQ(ch.Freq, Filled(n) ? FreqOf(n) : 0) << n;
    EXPECT_EQ(ch.Valid, ToFlag(Filled(n))) << n;
    if (Filled(n)) {
      EXPECT_EQ(ch.Mode, ModeOf(n)) << n;
    }
  }
  EXPECT_TRUE(app.Store.Channels[97].Service.empty());
  EXPECT_EQ(app.Store.Channels[105].Freq, 12345) << "MaxChan itself is not transferred";
  EXPECT_EQ(log, (std::vector<std::string>{"Loading all memorys from radio",
                                           "Load All done: 10 channels read, 0 did not answer"}));
  ASSERT_FALSE(display.memScrolls.empty());
  EXPECT_EQ(display.memScrolls.back(), 7) << "the memory panel goes back to the channel it showed";
  EXPECT_EQ(display.Count("RefreshVfo"), 10);
}

TEST_P(BulkTest, ChannelTheRadioDoesNotAnswerForKeepsWhatItHeld) {
  port.SetSilent(true);
  for (int n = 95; n < 105; ++n) {
    app.Store.Channels[static_cast<std::size_t>(n)].Freq = 10000000 + n;
    app.Store.Channels[static_cast<std::size_t>(n)].Service = "kept";
  }
  app.Queue.Request = RequestCode::LoadAll;
  bulk.LoadAllMemories();
  for (int n = 95; n < 105; ++n) {
    EXPECT_EQ(app.Store.Channels[static_cast<std::size_t>(n)].Freq, 10000000 + n) << n;
    EXPECT_EQ(app.Store.Channels[static_cast<std::size_t>(n)].Service, "kept") << n;
  }
  if (GetParam().notResponding) {
    EXPECT_EQ(LogCount(GetParam().notResponding), 1);
  }
  EXPECT_EQ(LogCount("Load All done: 0 channels read, 10 did not answer (95, 96, 97, 98, 99, 100, 101, 102, 103, 104)"), 1);
}

// The closing line names the silent channels only while they are few; Set All starts at the
// present channel and its first line says which channels it covers.
TEST_P(BulkTest, ClosingLineNamesFewSilentChannels) {
  port.SetSilent(true);
  const std::pair<int, const char*> cases[] = {
      {105, "Load All done: 0 channels read, 10 did not answer (95, 96, 97, 98, 99, 100, 101, 102, 103, 104)"},
      {106, "Load All done: 0 channels read, 11 did not answer"},
  };
  for (const auto& [maxChan, line] : cases) {
    log.clear();
    app.Radios[0].MaxChan = static_cast<std::int16_t>(maxChan);
    app.Queue.Request = RequestCode::LoadAll;
    bulk.LoadAllMemories();
    EXPECT_EQ(LogCount(line), 1) << ::testing::PrintToString(log);
  }
  port.SetSilent(false);
  for (const auto& [present, first] : {std::pair{98, "storing channels 98 to 105 into the radio"},
                                       std::pair{200, "storing channels 200 to 200 into the radio"}}) {
    log.clear();
    app.Cur.Channel = static_cast<std::int16_t>(present);
    app.Queue.Request = RequestCode::SetAll;
    bulk.SetAllMemories();
    EXPECT_EQ(log.front(), first);
  }
}

TEST_P(BulkTest, AnotherModeButtonStopsTheTransfer) {
  for (int n = 95; n < 105; ++n) StoreInRadio(n, FreqOf(n), CodeOf(n));
  app.Queue.Request = RequestCode::LoadAll;
  host.After(milliseconds{20}, [this] {
    app.Queue.Request = RequestCode::Manual;
    app.Queue.WaitFlag = 1;
  });
  bulk.LoadAllMemories();
  EXPECT_EQ(app.Store.Channels[95].Freq, FreqOf(95));
  EXPECT_EQ(app.Store.Channels[104].Freq, 0) << "stopped after the channel under way";
  EXPECT_LT(app.Cur.Channel, 104);
  // The channel under way when the button was clicked may count as read or as unanswered.
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.back().starts_with("Load All stopped: ")) << log.back();
}

TEST_P(BulkTest, SetAllWritesEachChannelIntoItsOwnPlace) {
  for (int n = 95; n < 105; ++n) {
    StoreInRadio(n, 99999000, CodeOf(0));  // to be overwritten
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(n)];
    ch.Freq = Filled(n) ? FreqOf(n) : 0;
    ch.Mode = ModeOf(n);
  }
  app.Cur.Channel = 95;
  app.Queue.Request = RequestCode::SetAll;
  bulk.SetAllMemories();
  for (int n = 95; n < 105; ++n) {
    const auto& m = InRadio(n);
    EXPECT_EQ(m ? m->freq : 0, Filled(n) ? FreqOf(n) : 0) << n;
    if (Filled(n) && m) {
      EXPECT_EQ(m->mode.code, CodeOf(n).code) << n;
    }
  }
  EXPECT_FALSE(InRadio(105).has_value());
  EXPECT_EQ(app.Cur.Channel, 105);
  EXPECT_EQ(log, (std::vector<std::string>{"storing channels 95 to 104 into the radio",
                                           "Set All done: 10 channels written, 0 did not answer"}));
}

// The radio's codes are its mode and filter bytes; Set All is checked on the mode alone, as the
// program chooses no filter where the radio has a default.
const BulkCase kBulkCases[] = {
    // CI-V reads FM on its normal filter as "FMw".
    {"Icom", Protocol::Icom, {3, 4, 6}, {{{0x05, 0x01}, {0x02, 0x01}, {0x01, 0x01}}}, "ICOM not responding! Cmd=8"},
    {"Kenwood", Protocol::Kenwood, {1, 4, 6}, {{{4, 0}, {5, 0}, {2, 0}}}, "Kenwood not responding.."},
    // The AOR3000 reports its FM as "FMn".
    {"Aor3000", Protocol::Aor3000, {2, 4, 6}, {{{'N', 0}, {'A', 0}, {'U', 0}}}, "AOR3000 not responding.."},
    {"Aor8000", Protocol::Aor8000, {1, 4, 6}, {{{0, 0}, {2, 0}, {3, 0}}}, "AOR8000 not responding.."},
};

INSTANTIATE_TEST_SUITE_P(Protocols, BulkTest, ::testing::ValuesIn(kBulkCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LocalBulkTest : public RadioTest {
 protected:
  LocalBulkTest() {
    Use(Protocol::Local);
    Open();
  }
  BulkMemory bulk{app, radio, TransferViews(display)};
};

TEST_F(LocalBulkTest, LoadAllGivesTestValuesAndSetAllOnlyMovesTheChannel) {
  app.Radios[0].MinChan = 10;
  app.Radios[0].MaxChan = 10;  // at or below MinChan: MinChan is still read
  app.Queue.Request = RequestCode::LoadAll;
  bulk.LoadAllMemories();
  EXPECT_EQ(app.Store.Channels[10].Mode, 10 % 8 + 1);
  EXPECT_EQ(app.Store.Channels[11].Freq, 0);
  EXPECT_EQ(app.Cur.Channel, 11);

  const auto before = app.Store.Channels;
  app.Cur.Channel = 500;  // at or above MaxChan: that one channel only
  app.Queue.Request = RequestCode::SetAll;
  bulk.SetAllMemories();
  EXPECT_EQ(app.Cur.Channel, 501);
  EXPECT_TRUE(port.Writes().empty());
  EXPECT_EQ(app.Store.Channels[500].Freq, before[500].Freq);
}

TEST_F(LocalBulkTest, ChannelLimitsFromTheConfigurationStayInsideTheStore) {
  app.Radios[0].MinChan = -40;
  app.Radios[0].MaxChan = 5000;
  app.Cur.Channel = 998;
  app.Queue.Request = RequestCode::SetAll;
  bulk.SetAllMemories();
  EXPECT_EQ(app.Cur.Channel, 1000);
  app.Queue.Request = RequestCode::LoadAll;
  bulk.LoadAllMemories();
  EXPECT_EQ(app.Cur.Channel, 1000);
  EXPECT_EQ(app.Store.Channels[0].Mode, 1);
}

}  // namespace
}  // namespace sv::testing
