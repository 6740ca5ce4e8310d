#include "radiosim/pacer.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace sv::radiosim {
namespace {

using test::Hex;
using test::Ms;

TEST(RadiosimPacer, UnpacedBytesAreDueAtOnce) {
  Pacer pacer(0);
  pacer.Push({Hex("FE FE 00 08 FB FD"), Elapsed{0}, Hex("FE FE 00 08 FB FD")}, Ms(7));
  EXPECT_EQ(pacer.NextDue(), Ms(7));
  const auto due = pacer.TakeDue(Ms(7));
  EXPECT_EQ(HexText(due.bytes), "FE FE 00 08 FB FD");
  ASSERT_EQ(due.logLines.size(), 1u);
  EXPECT_TRUE(pacer.Empty());
  EXPECT_FALSE(pacer.NextDue());
}

TEST(RadiosimPacer, TenBitsPerByteAtTheLineSpeed) {
  Pacer pacer(1000);  // 10 ms a byte
  EXPECT_EQ(pacer.ByteTime(), Ms(10));
  pacer.Push({Hex("01 02 03"), Elapsed{0}, Hex("01 02 03")}, Ms(0));
  EXPECT_EQ(pacer.NextDue(), Ms(10));
  EXPECT_TRUE(pacer.TakeDue(Ms(9)).bytes.empty());
  auto due = pacer.TakeDue(Ms(15));
  EXPECT_EQ(HexText(due.bytes), "01");
  EXPECT_TRUE(due.logLines.empty());  // logged once the whole frame has left
  EXPECT_EQ(pacer.NextDue(), Ms(20));
  due = pacer.TakeDue(Ms(30));
  EXPECT_EQ(HexText(due.bytes), "02 03");
  ASSERT_EQ(due.logLines.size(), 1u);
  EXPECT_EQ(HexText(due.logLines[0]), "01 02 03");
}

TEST(RadiosimPacer, LaterTransmissionsQueueBehindEarlierOnes) {
  Pacer pacer(1000);
  pacer.Push({Hex("01 02"), Elapsed{0}, std::nullopt}, Ms(0));
  pacer.Push({Hex("03"), Elapsed{0}, std::nullopt}, Ms(5));  // the line is busy until 20 ms
  EXPECT_EQ(HexText(pacer.TakeDue(Ms(29)).bytes), "01 02");
  EXPECT_EQ(pacer.NextDue(), Ms(30));
  // After an idle line, a byte takes one byte time from when it is queued.
  EXPECT_EQ(HexText(pacer.TakeDue(Ms(100)).bytes), "03");
  pacer.Push({Hex("04"), Elapsed{0}, std::nullopt}, Ms(200));
  EXPECT_EQ(pacer.NextDue(), Ms(210));
}

TEST(RadiosimPacer, PauseHoldsBackTheRest) {
  Pacer pacer(0);
  pacer.Push({Hex("FE FE 00"), Elapsed{0}, std::nullopt}, Ms(0));
  pacer.Push({Hex("08 FB FD"), Ms(20), Hex("FE FE 00 08 FB FD")}, Ms(0));
  auto due = pacer.TakeDue(Ms(0));
  EXPECT_EQ(HexText(due.bytes), "FE FE 00");
  EXPECT_EQ(pacer.NextDue(), Ms(20));
  EXPECT_TRUE(pacer.TakeDue(Ms(19)).bytes.empty());
  due = pacer.TakeDue(Ms(20));
  EXPECT_EQ(HexText(due.bytes), "08 FB FD");
  EXPECT_EQ(due.logLines.size(), 1u);

  Pacer paced(1000);
  paced.Push({Hex("01 02"), Elapsed{0}, std::nullopt}, Ms(0));
  paced.Push({Hex("03"), Ms(20), std::nullopt}, Ms(0));
  EXPECT_EQ(HexText(paced.TakeDue(Ms(20)).bytes), "01 02");
  EXPECT_EQ(paced.NextDue(), Ms(50));  // 20 ms line time, 20 ms pause, 10 ms for the byte
}

// CI-V's echo is the client's frame on the shared wire: there once the radio has heard it, taking no
// line time of the radio's own; the answer behind it takes its bytes' time from then.
TEST(RadiosimPacer, AFrameHeardBackCostsNoLineTime) {
  Pacer pacer(1000);
  Transmission echo{Hex("FE FE 08 00 03 FD"), Elapsed{0}, std::nullopt};
  echo.heardBack = true;
  pacer.Push(echo, Ms(60));
  pacer.Push({Hex("FE FE 00 08 FB FD"), Elapsed{0}, Hex("FE FE 00 08 FB FD")}, Ms(60));
  EXPECT_EQ(HexText(pacer.TakeDue(Ms(60)).bytes), "FE FE 08 00 03 FD");
  EXPECT_EQ(pacer.NextDue(), Ms(70));
  EXPECT_EQ(HexText(pacer.TakeDue(Ms(120)).bytes), "FE FE 00 08 FB FD");
  // Behind an answer still on the line.
  pacer.Push({Hex("01 02"), Elapsed{0}, std::nullopt}, Ms(200));
  pacer.Push(echo, Ms(200));
  EXPECT_EQ(HexText(pacer.TakeDue(Ms(219)).bytes), "01");
  EXPECT_EQ(HexText(pacer.TakeDue(Ms(220)).bytes), "02 FE FE 08 00 03 FD");
}

}  // namespace
}  // namespace sv::radiosim
