#pragma once
// The --help answer every benchmark program gives: its usage line and options on standard
// output; the caller then exits 0.

#include <cstdio>
#include <string_view>

namespace sv::bench {

// True, with `usage` printed, when the first argument asks for help (--help or -h).
inline bool AnswerHelp(int argc, char** argv, std::string_view usage) {
  if (argc < 2) return false;
  const std::string_view first = argv[1];
  if (first != "--help" && first != "-h") return false;
  std::fwrite(usage.data(), 1, usage.size(), stdout);
  return true;
}

}  // namespace sv::bench
