/*
 * Splits a rigctl protocol line into words and finds the command that a word names.
 * FirstCommandEnd joins the two: it looks up the first word, then uses the argument count from the
 * table to tell where that command stops, so that a line with several commands can be taken apart.
 * The functions keep no state, and the views they return point into the caller's line, which must
 * outlive them.
 */
#include "remote/rigctl_commands.h"

#include <array>
#include <cctype>

namespace sv::rigctl {

namespace {

// Short names are single bytes, some above 0x7F, and case matters: 'f' reads and 'F' sets. The
// last number of a row is how many words FirstCommandEnd takes as arguments, so a wrong one would
// shift the start of the next command.
constexpr std::array<CommandName, 23> kCommands = {{
    {'f', "get_freq", Command::GetFreq},
    {'F', "set_freq", Command::SetFreq, 1},
    {'m', "get_mode", Command::GetMode},
    {'M', "set_mode", Command::SetMode, 2},
    {'v', "get_vfo", Command::GetVfo},
    {'V', "set_vfo", Command::SetVfo, 1},
    {'l', "get_level", Command::GetLevel, 1},
    {'s', "get_split_vfo", Command::GetSplitVfo},
    {'S', "set_split_vfo", Command::SetSplitVfo, 2},
    {'t', "get_ptt", Command::GetPtt},
    {'T', "set_ptt", Command::SetPtt, 1},
    {0xf3, "get_vfo_info", Command::GetVfoInfo, 1},
    {0xf5, "get_rig_info", Command::GetRigInfo},
    {'_', "get_info", Command::GetInfo},
    {'1', "dump_caps", Command::DumpCaps},
    {0x8b, "get_dcd", Command::GetDcd},
    {0x8f, "dump_state", Command::DumpState},
    {0xf0, "chk_vfo", Command::ChkVfo},
    {0x88, "get_powerstat", Command::GetPowerstat},
    {0xa3, "get_lock_mode", Command::GetLockMode},
    {0x98, "password", Command::Password, 1},
    {'q', "quit", Command::Quit},
    {'Q', "quit", Command::Quit},
}};

bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool ExtendedMark(char c) { return c == '+' || c == ';' || c == '|' || c == ','; }

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    std::size_t end = at;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    // False only when blanks end the line, which keeps an empty last word out.
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A long name needs its backslash: "\get_freq" is found, "get_freq" is not. The short name is
// compared as unsigned char, because a byte such as 0xf3 may be negative as a plain char and would
// never match.
const CommandName* FindCommand(std::string_view word) {
  if (word.size() > 1 && word[0] == '\\') {
    const std::string_view name = word.substr(1);
    for (const CommandName& c : kCommands)
      if (c.longName == name) return &c;
    return nullptr;
  }
  if (word.size() != 1) return nullptr;
  for (const CommandName& c : kCommands)
    if (c.shortName != 0 && c.shortName == static_cast<unsigned char>(word[0])) return &c;
  return nullptr;
}

// Gives the bounds of the next word from `at` on; both are equal when only blanks are left.
std::pair<std::size_t, std::size_t> NextWord(std::string_view line, std::size_t at) {
  while (at < line.size() && Space(line[at])) ++at;
  std::size_t end = at;
  while (end < line.size() && !Space(line[end])) ++end;
  return {at, end};
}

// In "F 14074000 m" the command F takes one argument, so the result is 10, just before " m". An
// unknown command ends after its own word, and missing arguments end it early.
std::size_t FirstCommandEnd(std::string_view line) {
  auto [at, end] = NextWord(line, 0);
  std::string_view name = line.substr(at, end - at);
  if (name.size() > 1 && ExtendedMark(name[0])) name.remove_prefix(1);
  const CommandName* found = FindCommand(name);
  for (int n = 0; found != nullptr && n < found->arguments; ++n) {
    const auto [wordAt, wordEnd] = NextWord(line, end);
    if (wordAt == wordEnd) break;
    end = wordEnd;
    // A "?" as first argument stands for the whole list: "M ? f" ends after the "?", though M
    // normally takes two.
    if (n == 0 && line.substr(wordAt, wordEnd - wordAt) == "?") break;
  }
  return end;
}

// An empty secret matches nothing, which also keeps the modulo below from dividing by zero. The
// loop runs over all of `given` without stopping at a mismatch, so its length does not depend on
// where the first difference is. The length flag is needed because the secret repeats: "abab"
// against "ab" has no differing byte.
bool SameSecret(std::string_view given, std::string_view secret) {
  if (secret.empty()) return false;
  unsigned char differ = given.size() == secret.size() ? 0 : 1;
  for (std::size_t i = 0; i < given.size(); ++i)
    differ |= static_cast<unsigned char>(given[i] ^ secret[i % secret.size()]);
  return differ == 0;
}

}  // namespace sv::rigctl
