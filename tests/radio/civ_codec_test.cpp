#include <gtest/gtest.h>

#include <limits>

#include "radio/civ_codec.h"
#include "scripted_port.h"

namespace sv::testing {
namespace {

struct FreqCase {
  std::int32_t freq;
  const char* bytes;
};

TEST(CivCodec, FrequencyGoesOutAsPackedBcdLeastSignificantPairFirst) {
  const FreqCase cases[] = {
      {14567890, "00 89 67 45 01"},   // 145.6789 MHz
      {0, "00 00 00 00 00"},
      {1, "10 00 00 00 00"},          // 10 Hz
      {99900000, "00 00 00 99 09"},   // 999 MHz
      {999999999, "90 99 99 99 99"},  // the largest frequency
      {12345678, "80 67 45 23 01"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(CivFreqData(c.freq)), c.bytes) << c.freq;
}

TEST(CivCodec, FrequencyBeyondNineDigitsIsNeverSentShifted) {
  EXPECT_EQ(Hex(CivFreqData(1000000000)), "90 99 99 99 99");
  EXPECT_EQ(Hex(CivFreqData(-5)), "00 00 00 00 00");
}

TEST(CivCodec, ChannelIsOneByteBelowHundredAndTwoFromHundred) {
  const std::pair<int, const char*> cases[] = {{0, "00"},     {5, "05"},     {99, "99"},
                                               {100, "01 00"}, {123, "01 23"}, {999, "09 99"}};
  for (const auto& [channel, bytes] : cases) EXPECT_EQ(Hex(CivChannelData(channel)), bytes) << channel;
}

struct ReadCase {
  const char* data;
  std::int32_t freq;
};

TEST(CivCodec, FrequencyReplyReadsDigitsFromLastByteToFirst) {
  const ReadCase cases[] = {
      {"00 89 67 45 01", 14567890},
      {"00 00 00 00 00", 0},
      {"", 0},
      {"50 00 00 46 01", 14600005},  // 1460000050 Hz
      {"25 00 00 00 00", 2},          // 25 Hz: a half goes to the even neighbour
      {"35 00 00 00 00", 4},          // 35 Hz
      {"15 00 00 00 00", 2},          // 15 Hz
      {"16 00 00 00 00", 2},          // 16 Hz rounds up
      {"00 00 00 0A 01", 1},          // digits stop at the first nibble that is not decimal: "010"
      {"00 00 00 00 A1", 0},
      {"00 89 67 45", 4567890},       // four bytes: the digits there are
  };
  for (const auto& c : cases) EXPECT_EQ(CivFreqFromData(Bytes(c.data)), c.freq) << c.data;
}

TEST(CivCodec, OverlongFrequencyReplySaturatesInsteadOfWrapping) {
  EXPECT_EQ(CivFreqFromData(Bytes("99 99 99 99 99 99 99 99 99 99 99 99 99 99")),
            std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(CivFreqFromData(Bytes("99 99 99 99 99")), 1000000000);  // 9999999999 Hz, rounded
}

TEST(CivCodec, ModeBytesBothWays) {
  const std::pair<int, const char*> sent[] = {{1, "05"}, {2, "05 02"}, {3, "05"}, {4, "02"}, {5, "00"},
                                              {6, "01"}, {7, "05 00"}, {8, "03"}, {9, "04"}, {0, "05"}};
  for (const auto& [mode, bytes] : sent) EXPECT_EQ(Hex(IcomModeCode(mode)), bytes) << mode;
  EXPECT_EQ(Hex(IcomModeCode(10)), "05");
  EXPECT_EQ(Hex(IcomModeCode(255)), "05");

  struct Read {
    std::uint8_t mode, filter;
    int index;
  };
  const Read read[] = {{0x00, 0xFD, 5}, {0x01, 0xFD, 6}, {0x02, 0xFD, 4}, {0x03, 0xFD, 8}, {0x04, 0xFD, 9},
                       {0x05, 0xFD, 3}, {0x05, 0x02, 2}, {0x05, 0x00, 7}, {0x05, 0x01, 3}, {0xFF, 0xFD, 0},
                       {0x06, 0xFD, 3}, {0x06, 0x01, 3}, {0x07, 0xFD, -1}, {0x17, 0x00, -1}, {0xFD, 0x00, -1}};
  for (const auto& r : read) EXPECT_EQ(CivModeFromData(r.mode, r.filter), r.index) << int(r.mode) << " " << int(r.filter);
}

TEST(CivCodec, LoggedBytesAreCapitalHexWithoutLeadingZero) {
  EXPECT_EQ(CivHexBytes(Bytes("FE FE 00 08 04 07 FD")), " FE FE 0 8 4 7 FD");
  EXPECT_EQ(CivHexBytes(""), "");
}

}  // namespace
}  // namespace sv::testing
