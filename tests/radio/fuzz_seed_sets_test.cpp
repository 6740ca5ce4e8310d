// The radio fuzz target serves every protocol row that speaks over the program's port: each such
// row has its seed set (tests/fuzz/corpus/radio/<name>/), every seed in it names the row by its
// first byte, and no seed set is left over from a row that is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/protocols.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

std::string FolderName(std::string_view protocolName) {
  std::string name(protocolName);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

TEST(FuzzSeedSetsTest, EveryRowOnTheProgramsPortHasItsSeedSetAndNoSetIsLeftOver) {
  const fs::path corpus = fs::path(SV_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "radio";
  std::set<std::string> expected;
  for (const ProtocolRow& row : kProtocols) {
    if (row.port != PortUse::Program) continue;
    const std::string name = FolderName(row.name);
    expected.insert(name);
    int seeds = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(corpus / name, ec)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const int first = in.get();
      EXPECT_EQ(first, static_cast<int>(row.code)) << entry.path() << " does not name " << row.name;
      ++seeds;
    }
    EXPECT_GT(seeds, 0) << row.name << " has no seed set in " << corpus;
  }
  for (const auto& entry : fs::directory_iterator(corpus))
    EXPECT_TRUE(expected.contains(entry.path().filename().string())) << entry.path() << " is no protocol row's";
}

}  // namespace
}  // namespace sv
