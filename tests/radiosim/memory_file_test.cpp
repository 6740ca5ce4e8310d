// The --memory file: reading, writing back, bad lines, and each protocol reaching the same channels.

#include "radiosim/memory_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "radiosim/aor3000_protocol.h"
#include "radiosim/aor8000_protocol.h"
#include "radiosim/civ_protocol.h"
#include "radiosim/kenwood_protocol.h"
#include "radiosim/options.h"
#include "radiosim/radio.h"
#include "scratch_dir.h"
#include "test_util.h"

namespace sv::radiosim {
namespace {

std::unique_ptr<Radio> RadioFor(const std::string& protocol) {
  Options options;
  std::string error;
  EXPECT_TRUE(ParseOptions({"--protocol", protocol, "--link", "/tmp/x"}, options, error)) << error;
  auto radio = MakeRadio(options, error);
  EXPECT_TRUE(radio) << error;
  return radio;
}

class TempDir {
 public:
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

 private:
  sv::testing::ScratchDir dir_{"radiosim-memory"};
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RadiosimMemoryFile, RoundTripPerProtocolWithCanonicalNames) {
  struct Case {
    const char* protocol;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"icom", "12,146.52,FM,0\n999,1296.0000,fmn,1\n0,0.1,WFM,0\n5,7.05,FMW,0\n",
       "0,0.10000,WFM,0\n5,7.05000,FM,0\n12,146.52000,FM,0\n999,1296.00000,FMN,1\n"},
      {"kenwood", "# a comment\n\n 12 , 146.52000 , FM , 0 \r\n100,14.2,USB,1\n101,3.6,FMN,0\n",
       "12,146.52000,FM,0\n100,14.20000,USB,1\n101,3.60000,FM,0\n"},
      {"aor3000", "12,146.52,FM,0\n150,88.5,FMW,1\n151,118.1,AM,0\n", "12,146.52000,FM,0\n150,88.50000,WFM,1\n151,118.10000,AM,0\n"},
      {"aor8000", "12,146.52,NFM,0\n150,88.5,WFM,1\n", "12,146.52000,FM,0\n150,88.50000,WFM,1\n"},
  };
  for (const auto& c : cases) {
    auto radio = RadioFor(c.protocol);
    ASSERT_TRUE(radio);
    std::string error;
    ASSERT_TRUE(ParseMemoryText(c.in, *radio->protocol, radio->state, error)) << c.protocol << ": " << error;
    EXPECT_EQ(MemoryText(*radio->protocol, radio->state), c.out) << c.protocol;
  }
}

TEST(RadiosimMemoryFile, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* found;  // part of the message
  };
  const Case cases[] = {
      {"12,146.52,FM\n", "line 1: expected CHANNEL,MHZ,MODE,ATT"},
      {"12,146.52,FM,0,9\n", "line 1: expected"},
      {"\n1000,146.52,FM,0\n", "line 2: channel '1000'"},
      {"-1,146.52,FM,0\n", "channel '-1'"},
      {"12,abc,FM,0\n", "frequency 'abc'"},
      {"12,0,FM,0\n", "frequency '0'"},
      {"12,3000,FM,0\n", "frequency '3000'"},
      {"12,146.52,XYZ,0\n", "mode 'XYZ' is not one of LSB USB"},
      {"12,146.52,FM,2\n", "attenuator '2'"},
      {"12,146.52,FM,0\n12,146.53,FM,0\n", "line 2: channel 12 appears twice"},
  };
  for (const auto& c : cases) {
    auto radio = RadioFor("icom");
    std::string error;
    EXPECT_FALSE(ParseMemoryText(c.text, *radio->protocol, radio->state, error)) << c.text;
    EXPECT_NE(error.find(c.found), std::string::npos) << error;
  }
}

TEST(RadiosimMemoryFile, ModeNamesBelongToTheProtocol) {
  auto radio = RadioFor("aor3000");
  std::string error;
  EXPECT_FALSE(ParseMemoryText("1,14.2,SSB,0\n", *radio->protocol, radio->state, error));
  EXPECT_NE(error.find("SSB"), std::string::npos);
}

TEST(RadiosimMemoryFile, FileIsReadAndReplacedWhole) {
  TempDir dir;
  const std::string path = dir.File("memory.txt");
  auto radio = RadioFor("icom");
  std::string error;
  // A file not there yet is an empty memory.
  ASSERT_TRUE(ReadMemoryFile(path, *radio->protocol, radio->state, error)) << error;
  EXPECT_FALSE(radio->state.MemoryAt(0));
  radio->state.MemoryAt(7) = Memory{14'652'000, Mode{0x05, 0x02}, true};
  ASSERT_TRUE(WriteMemoryFile(path, *radio->protocol, radio->state, error)) << error;
  EXPECT_EQ(ReadAll(path), "7,146.52000,FMN,1\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")), {}), 1) << "temporary left behind";

  auto again = RadioFor("icom");
  ASSERT_TRUE(ReadMemoryFile(path, *again->protocol, again->state, error)) << error;
  ASSERT_TRUE(again->state.MemoryAt(7));
  EXPECT_EQ(again->state.MemoryAt(7)->freq, 14'652'000);
  EXPECT_EQ(again->state.MemoryAt(7)->mode, (Mode{0x05, 0x02}));
  EXPECT_TRUE(again->state.MemoryAt(7)->att);

  // A bad file names itself and its line.
  std::ofstream(path) << "7,146.52,FM,0\nbroken\n";
  auto bad = RadioFor("icom");
  EXPECT_FALSE(ReadMemoryFile(path, *bad->protocol, bad->state, error));
  EXPECT_NE(error.find(path), std::string::npos);
  EXPECT_NE(error.find("line 2"), std::string::npos);
}

TEST(RadiosimMemoryFile, UnwritableDirectoryKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  TempDir dir;
  const std::string sub = dir.File("ro");
  std::filesystem::create_directory(sub);
  const std::string path = sub + "/memory.txt";
  std::ofstream(path) << "1,146.52000,FM,0\n";
  ::chmod(sub.c_str(), 0555);
  auto radio = RadioFor("icom");
  std::string error;
  EXPECT_FALSE(WriteMemoryFile(path, *radio->protocol, radio->state, error));
  EXPECT_FALSE(error.empty());
  ::chmod(sub.c_str(), 0755);
  EXPECT_EQ(ReadAll(path), "1,146.52000,FM,0\n");
}

TEST(RadiosimMemoryFile, EveryProtocolReachesTheSameChannel) {
  // Channel 150 of the file, read through each protocol's own addressing.
  const std::pair<const char*, std::string> cases[] = {
      {"kenwood", "MR0150;"},
      {"aor3000", "2X\r50Z\r"},
      {"aor8000", "MRb00\r\n"},
  };
  const std::pair<const char*, std::string> answers[] = {
      {"kenwood", "MR015000162550000500000000000000000000000;"},
      {"aor3000", ">#50J0WZ01250Y016255000 S\r\n>"},
      {"aor8000", "MXb00 MP0 RF0162550000 ST012500 AU0 MD2 AT1 TM \r\n"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto radio = RadioFor(cases[i].first);
    std::string error;
    ASSERT_TRUE(ParseMemoryText("150,162.55,AM,1\n", *radio->protocol, radio->state, error)) << error;
    Simulator simulator(*radio->protocol, radio->faults, false);
    const std::string& text = cases[i].second;
    EXPECT_EQ(test::SentText(simulator.Receive(Bytes(text.begin(), text.end()), Elapsed{0})), answers[i].second)
        << cases[i].first;
  }
  auto icom = RadioFor("icom");
  std::string error;
  ASSERT_TRUE(ParseMemoryText("150,162.55,AM,1\n", *icom->protocol, icom->state, error)) << error;
  Simulator simulator(*icom->protocol, icom->faults, false);
  const std::string sent = test::SentText(
      simulator.Receive(test::Hex("FE FE 08 00 08 01 50 FD FE FE 08 00 0A FD FE FE 08 00 03 FD"), Elapsed{0}));
  EXPECT_EQ(HexText(Bytes(sent.begin(), sent.end())),
            "FE FE 00 08 FB FD FE FE 00 08 FB FD FE FE 00 08 03 00 00 55 62 01 FD");
}

}  // namespace
}  // namespace sv::radiosim
