// README's table of how unusable configuration values are treated, read as a user reads it and
// held against the program's own table of keys: a range or a default changed on one side only
// fails here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/app.h"
#include "test_host.h"

namespace sv {
namespace {

struct Stated {
  KeyRule rule;
  long long lo = 0, hi = 0, def = 0;
};

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// The rows of the table under "## Configuration": the keys named in backticks on the left, the
// treatment on the right.
std::vector<std::pair<std::string, std::string>> ReadmeRows() {
  std::ifstream in(std::filesystem::path(SV_SOURCE_DIR) / "README.md");
  std::vector<std::pair<std::string, std::string>> rows;
  bool inSection = false, inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inSection = line == "## Configuration";
    if (!inSection) continue;
    if (line == "| value | treatment |") {
      inTable = true;
      continue;
    }
    if (!inTable || line.starts_with("|---")) continue;
    if (!line.starts_with("| ")) break;
    const std::vector<std::string> cells = Split(line, '|');
    if (cells.size() == 4) rows.push_back({cells[1], cells[2]});
  }
  return rows;
}

std::vector<std::string> KeysNamed(const std::string& cell) {
  static const std::regex key("`([A-Z_]+)`");
  std::vector<std::string> keys;
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), key); it != std::sregex_iterator(); ++it)
    keys.push_back((*it)[1]);
  return keys;
}

// What each row says of its keys, in README's own phrases.
std::map<std::string, Stated> StatedTreatments() {
  constexpr long long kInt16Max = std::numeric_limits<std::int16_t>::max();
  constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();
  static const std::regex outside("`([A-Z_]+)` outside (\\d+)\\.\\.(\\d+)");
  static const std::regex within("kept within (\\d+)\\.\\.(\\d+)");
  static const std::regex switched("\\((\\d+)\\)\\s*$");
  std::map<std::string, Stated> stated;
  for (const auto& [left, right] : ReadmeRows()) {
    const std::vector<std::string> keys = KeysNamed(left);
    std::smatch m;
    if (std::regex_search(left, outside)) {
      const std::vector<std::string> defaults = Split(right, ',');
      std::size_t i = 0;
      for (auto it = std::sregex_iterator(left.begin(), left.end(), outside); it != std::sregex_iterator(); ++it, ++i) {
        if (i >= defaults.size()) {
          ADD_FAILURE() << "fewer treatments than keys: " << left;
          break;
        }
        stated[(*it)[1]] = {KeyRule::InRange, std::stoll((*it)[2]), std::stoll((*it)[3]), std::stoll(defaults[i])};
      }
    } else if (std::regex_search(right, m, within)) {
      for (const auto& k : keys) stated[k] = {KeyRule::Clamped, std::stoll(m[1]), std::stoll(m[2]), 0};
    } else if (right.find("negative values become 0") != std::string::npos) {
      for (const auto& k : keys) {
        const bool sixteen = right.find("`" + k + "` is kept within 16 bits") != std::string::npos;
        const bool unbounded = right.find("`" + k + "` has no upper bound") != std::string::npos;
        EXPECT_NE(sixteen, unbounded) << k << ": " << right;
        stated[k] = {KeyRule::Clamped, 0, sixteen ? kInt16Max : kInt32Max, 0};
      }
    } else if (right.find("means on") != std::string::npos) {
      for (const auto& k : keys) stated[k] = {KeyRule::Flag};
    } else if (std::regex_search(right, m, switched) && right.find("any") != std::string::npos) {
      for (const auto& k : keys) stated[k] = {KeyRule::Switch, 0, std::stoll(m[1]), 0};
    } else if (right.find("the leading number of the text") != std::string::npos) {
      for (const auto& k : keys) stated[k] = {KeyRule::Number};
    } else {
      // A rule for every key ("an integer holding no number") names no key of its own.
      EXPECT_TRUE(keys.empty()) << "a README row this test does not read: " << left << "|" << right;
    }
  }
  return stated;
}

TEST(ConfigurationReadmeTest, TheTableOfTreatmentsIsTheProgramsTable) {
  TestHost host;
  App app{host};
  const std::map<std::string, Stated> stated = StatedTreatments();
  ASSERT_GE(stated.size(), 20u);  // the table was found and read

  std::set<std::string> seen;
  for (const ConfigKey& k : app.ConfigurationKeys()) {
    seen.insert(k.key);
    const auto it = stated.find(k.key);
    if (it == stated.end()) {
      // Texts are taken as they stand: the table is for the values that can be unusable.
      EXPECT_EQ(k.rule, KeyRule::Text) << k.section << " " << k.key << " is missing from README's table";
      continue;
    }
    const Stated& s = it->second;
    EXPECT_EQ(k.rule, s.rule) << k.key;
    if (s.rule == KeyRule::InRange || s.rule == KeyRule::Clamped) {
      EXPECT_EQ(k.lo, s.lo) << k.key;
      EXPECT_EQ(k.hi, s.hi) << k.key;
    }
    if (s.rule == KeyRule::InRange) {
      EXPECT_EQ(k.def, s.def) << k.key;
    }
    if (s.rule == KeyRule::Switch) {
      EXPECT_EQ(k.hi, s.hi) << k.key;
    }
  }
  for (const auto& [key, s] : stated)
    EXPECT_TRUE(seen.contains(key)) << key << " is in README but no key of the program";
}

}  // namespace
}  // namespace sv
