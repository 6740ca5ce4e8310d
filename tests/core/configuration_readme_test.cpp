// README's table of how unusable configuration values are treated, read as a user reads it and
// held against the program's own table of keys: a range or a default changed on one side only
// fails here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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
  std::vector<std::string> keys;
  for (std::size_t open = cell.find('`'); open != std::string::npos;) {
    const std::size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    const std::string name = cell.substr(open + 1, close - open - 1);
    // "RULEn_NAME": each of a list's items has the key under its own number.
    if (!name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_n") == std::string::npos)
      keys.push_back(name);
    open = cell.find('`', close + 1);
  }
  return keys;
}

// "LO..HI" where `text` continues after `phrase`; none when the phrase or the range is not there.
std::optional<std::pair<long long, long long>> RangeAfter(const std::string& text, const std::string& phrase) {
  const std::size_t at = text.find(phrase);
  if (at == std::string::npos) return std::nullopt;
  const char* begin = text.c_str() + at + phrase.size();
  char* end = nullptr;
  const long long lo = std::strtoll(begin, &end, 10);
  if (end == begin || std::string_view(end).substr(0, 2) != "..") return std::nullopt;
  const char* second = end + 2;
  const long long hi = std::strtoll(second, &end, 10);
  if (end == second) return std::nullopt;
  return std::pair{lo, hi};
}

// The number in brackets that ends a cell, as "(255)".
std::optional<long long> BracketedNumberAtEnd(const std::string& cell) {
  const std::size_t close = cell.find_last_not_of(' ');
  if (close == std::string::npos || cell[close] != ')') return std::nullopt;
  const std::size_t open = cell.rfind('(', close);
  if (open == std::string::npos) return std::nullopt;
  const std::string digits = cell.substr(open + 1, close - open - 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(digits);
}

// What each row says of its keys, in README's own phrases.
void ReadStatedTreatments(std::map<std::string, Stated>& stated) {
  constexpr long long kInt16Max = std::numeric_limits<std::int16_t>::max();
  constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();
  for (const auto& [left, right] : ReadmeRows()) {
    const std::vector<std::string> keys = KeysNamed(left);
    const auto within = RangeAfter(right, "kept within ");
    const auto switched = BracketedNumberAtEnd(right);
    if (left.find(" outside ") != std::string::npos) {
      const std::vector<std::string> defaults = Split(right, ',');
      ASSERT_EQ(defaults.size(), keys.size()) << "one treatment for each key: " << left;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto range = RangeAfter(left, "`" + keys[i] + "` outside ");
        ASSERT_TRUE(range) << keys[i] << ": " << left;
        stated[keys[i]] = {KeyRule::InRange, range->first, range->second, std::stoll(defaults[i])};
      }
    } else if (within) {
      for (const auto& k : keys) stated[k] = {KeyRule::Clamped, within->first, within->second, 0};
    } else if (right.find("negative values become 0") != std::string::npos) {
      for (const auto& k : keys) {
        const bool sixteen = right.find("`" + k + "` is kept within 16 bits") != std::string::npos;
        const bool unbounded = right.find("`" + k + "` has no upper bound") != std::string::npos;
        EXPECT_NE(sixteen, unbounded) << k << ": " << right;
        stated[k] = {KeyRule::Clamped, 0, sixteen ? kInt16Max : kInt32Max, 0};
      }
    } else if (right.find("means on") != std::string::npos) {
      for (const auto& k : keys) stated[k] = {KeyRule::Flag};
    } else if (switched && right.find("any") != std::string::npos) {
      for (const auto& k : keys) stated[k] = {KeyRule::Switch, 0, *switched, 0};
    } else if (right.find("the leading number of the text") != std::string::npos) {
      for (const auto& k : keys) stated[k] = {KeyRule::Number};
    } else {
      // A rule for every key ("an integer holding no number") names no key of its own.
      EXPECT_TRUE(keys.empty()) << "a README row this test does not read: " << left << "|" << right;
    }
  }
}

// A key of a list's item as README names it: "RULE12_NAME" is "RULEn_NAME".
std::string ItemKey(const std::string& key) {
  const std::size_t digits = key.find_first_of("0123456789");
  if (digits == std::string::npos) return key;
  const std::size_t after = key.find_first_not_of("0123456789", digits);
  if (after == std::string::npos || key[after] != '_') return key;
  return key.substr(0, digits) + "n" + key.substr(after);
}

TEST(ConfigurationReadmeTest, TheTableOfTreatmentsIsTheProgramsTable) {
  TestHost host;
  App app{host};
  // The rows of a list's items are there only for the items there are.
  app.Alerts.rules.resize(2);
  std::map<std::string, Stated> stated;
  ReadStatedTreatments(stated);
  ASSERT_GE(stated.size(), 20u);  // the table was found and read

  std::set<std::string> seen;
  for (const ConfigKey& row : Expanded(app.ConfigurationKeys())) {
    ConfigKey k = row;
    k.key = ItemKey(row.key);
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
