#include "radiosim/pacer.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace radiosim {
namespace {

using test::hex;
using test::ms;

TEST(RadiosimPacer, UnpacedBytesAreDueAtOnce) {
  Pacer pacer(0);
  pacer.push({hex("FE FE 00 08 FB FD"), Elapsed{0}, hex("FE FE 00 08 FB FD")}, ms(7));
  EXPECT_EQ(pacer.next_due(), ms(7));
  const auto due = pacer.take_due(ms(7));
  EXPECT_EQ(hex_text(due.bytes), "FE FE 00 08 FB FD");
  ASSERT_EQ(due.log_lines.size(), 1u);
  EXPECT_TRUE(pacer.empty());
  EXPECT_FALSE(pacer.next_due());
}

TEST(RadiosimPacer, TenBitsPerByteAtTheLineSpeed) {
  Pacer pacer(1000);  // 10 ms a byte
  EXPECT_EQ(pacer.byte_time(), ms(10));
  pacer.push({hex("01 02 03"), Elapsed{0}, hex("01 02 03")}, ms(0));
  EXPECT_EQ(pacer.next_due(), ms(10));
  EXPECT_TRUE(pacer.take_due(ms(9)).bytes.empty());
  auto due = pacer.take_due(ms(15));
  EXPECT_EQ(hex_text(due.bytes), "01");
  EXPECT_TRUE(due.log_lines.empty());  // logged once the whole frame has left
  EXPECT_EQ(pacer.next_due(), ms(20));
  due = pacer.take_due(ms(30));
  EXPECT_EQ(hex_text(due.bytes), "02 03");
  ASSERT_EQ(due.log_lines.size(), 1u);
  EXPECT_EQ(hex_text(due.log_lines[0]), "01 02 03");
}

TEST(RadiosimPacer, LaterTransmissionsQueueBehindEarlierOnes) {
  Pacer pacer(1000);
  pacer.push({hex("01 02"), Elapsed{0}, std::nullopt}, ms(0));
  pacer.push({hex("03"), Elapsed{0}, std::nullopt}, ms(5));  // the line is busy until 20 ms
  EXPECT_EQ(hex_text(pacer.take_due(ms(29)).bytes), "01 02");
  EXPECT_EQ(pacer.next_due(), ms(30));
  // After an idle line, a byte takes one byte time from when it is queued.
  EXPECT_EQ(hex_text(pacer.take_due(ms(100)).bytes), "03");
  pacer.push({hex("04"), Elapsed{0}, std::nullopt}, ms(200));
  EXPECT_EQ(pacer.next_due(), ms(210));
}

TEST(RadiosimPacer, PauseHoldsBackTheRest) {
  Pacer pacer(0);
  pacer.push({hex("FE FE 00"), Elapsed{0}, std::nullopt}, ms(0));
  pacer.push({hex("08 FB FD"), ms(20), hex("FE FE 00 08 FB FD")}, ms(0));
  auto due = pacer.take_due(ms(0));
  EXPECT_EQ(hex_text(due.bytes), "FE FE 00");
  EXPECT_EQ(pacer.next_due(), ms(20));
  EXPECT_TRUE(pacer.take_due(ms(19)).bytes.empty());
  due = pacer.take_due(ms(20));
  EXPECT_EQ(hex_text(due.bytes), "08 FB FD");
  EXPECT_EQ(due.log_lines.size(), 1u);

  Pacer paced(1000);
  paced.push({hex("01 02"), Elapsed{0}, std::nullopt}, ms(0));
  paced.push({hex("03"), ms(20), std::nullopt}, ms(0));
  EXPECT_EQ(hex_text(paced.take_due(ms(20)).bytes), "01 02");
  EXPECT_EQ(paced.next_due(), ms(50));  // 20 ms line time, 20 ms pause, 10 ms for the byte
}

}  // namespace
}  // namespace radiosim
