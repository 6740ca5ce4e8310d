// Sorting by frequency with the Status window's progress and Cancel.

#include "files/sorting.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

class SortTest : public FilesTest {
 protected:
  SortTest() { ctx.SetStatus(status); }
  StatusRecorder status;
};

TEST_F(SortTest, HighestFirstAndEmptyChannelsLast) {
  Ch(3).Freq = 10000000;
  Ch(7).Freq = 40000000;
  Ch(9).Freq = 20000000;
  SortChannelsByFrequency(ctx);
  EXPECT_EQ(Ch(0).Freq, 40000000);
  EXPECT_EQ(Ch(1).Freq, 20000000);
  EXPECT_EQ(Ch(2).Freq, 10000000);
  for (int i = 3; i < kChannelCount; ++i) EXPECT_EQ(Ch(i).Freq, 0) << i;
  EXPECT_EQ(Log().front(), "Sorted the database by Frequency");
  EXPECT_EQ(status.action, "Sorting...");
  EXPECT_EQ(status.steps, 1000);
  EXPECT_EQ(status.lastStep, 999);
  EXPECT_FALSE(status.visible);
  EXPECT_EQ(display.Count("RefreshMemoryPanel"), 1);
}

TEST_F(SortTest, EqualFrequenciesTakeTheOrderOfTheExchanges) {
  Ch(0) = Chan(10000000, 1, 0, 0, 0, "", "A");
  Ch(1) = Chan(10000000, 1, 0, 0, 0, "", "B");
  Ch(2) = Chan(20000000, 4, 2, 0, 0, "V", "C");
  SortChannelsByFrequency(ctx);
  EXPECT_EQ(Ch(0).Service, "C");
  EXPECT_EQ(Ch(0).Mode, 4);  // the whole record moves
  EXPECT_EQ(Ch(1).Service, "B");
  EXPECT_EQ(Ch(2).Service, "A");
  const auto sorted = app.Store.Channels;
  SortChannelsByFrequency(ctx);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Ch(i).Service, sorted[static_cast<std::size_t>(i)].Service);
}

TEST_F(SortTest, CancelStopsAfterTheStepReached) {
  for (int i = 0; i < 10; ++i) Ch(i).Freq = (i + 1) * 100000;
  status.onStep = [&](int step) {
    if (step == 1) host.After(std::chrono::milliseconds{0}, [&] { app.CancelRequested = kTrue; });
  };
  SortChannelsByFrequency(ctx);
  EXPECT_EQ(status.lastStep, 1);
  EXPECT_EQ(Ch(0).Freq, 1000000);
  EXPECT_EQ(Ch(1).Freq, 900000);
  EXPECT_EQ(app.CancelRequested, kTrue);
  EXPECT_FALSE(status.visible);
  EXPECT_EQ(Log().front(), "Sorted the database by Frequency");
}

// The sort is work the program does at once: its yields hand out what is pending (a click on
// Cancel, a timer, a network client) and go on, never waiting for more, so the clock stands still.
TEST_F(SortTest, YieldsDeliverPendingEventsWithoutWaiting) {
  for (int i = 0; i < kChannelCount; ++i) Ch(i).Freq = (i % 37 + 1) * 100000;
  host.SetIdleStep(std::chrono::milliseconds{15});
  const auto before = host.Elapsed();
  int delivered = 0;
  host.At(before, [&] { ++delivered; });
  SortChannelsByFrequency(ctx);
  EXPECT_EQ(host.Elapsed(), before);
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(host.Yields(), 0u);
  EXPECT_GE(host.BriefYields(), 1000u);
  EXPECT_EQ(Ch(0).Freq, 3700000);
}

}  // namespace
}  // namespace sv::testing
