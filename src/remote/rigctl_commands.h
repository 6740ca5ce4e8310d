#pragma once
// The commands of rigctld's protocol this port knows, by letter, byte and name, and how a line
// of them is cut into commands: rigctld reads its input as a stream of commands, each taking the
// words its arguments need, so that several may share a line.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace sv::rigctl {

enum class Command { GetFreq, SetFreq, GetMode, SetMode, GetVfo, SetVfo, GetLevel, GetDcd, DumpState, DumpCaps,
                     ChkVfo, GetSplitVfo, SetSplitVfo, GetPtt, SetPtt, GetVfoInfo, GetRigInfo, GetInfo, GetPowerstat,
                     GetLockMode, Password, Quit };

struct CommandName {
  // The one-byte form: a letter, or for the commands rigctld gives no letter the byte above 0x7f
  // its clients send (gpredict sends 0x8b for \get_dcd); 0 when there is none.
  unsigned char shortName;
  std::string_view longName;
  Command command;
  // The words after the name that belong to the command, so that several commands may share a
  // line ("+f +m +v"); a "?" in place of the first ends them.
  int arguments = 0;
};

// The characters that ask for the extended answer, the first of a command's name; all but '+'
// also separate its lines.
bool ExtendedMark(char c);

// The command a word names ("f", "\\get_freq", the byte 0x8b), or nullptr.
const CommandName* FindCommand(std::string_view word);

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line);
// The next word of `line` from `at`: its start and end, or both at the line's end.
std::pair<std::size_t, std::size_t> NextWord(std::string_view line, std::size_t at);
// Where the first command of a line ends: after its name and the words it takes.
std::size_t FirstCommandEnd(std::string_view line);

// Compares a secret in a time that does not tell how much of it was right; an empty secret
// matches nothing.
bool SameSecret(std::string_view given, std::string_view secret);

}  // namespace sv::rigctl
