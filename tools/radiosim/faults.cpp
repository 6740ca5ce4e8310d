#include "radiosim/faults.h"

#include <fmt/format.h>

#include "radiosim/parse_util.h"

namespace sv::radiosim {

namespace {
constexpr std::int64_t kLongest = 7LL * 86'400'000;  // a week of milliseconds
}

bool Faults::SilentAt(Elapsed now) const {
  for (const auto& window : silent) {
    if (now >= window.start && now < window.start + window.length) return true;
  }
  return false;
}

bool AddFault(Faults& faults, std::string_view text, std::string& error) {
  const auto parts = Split(text, ':');
  const std::string_view kind = parts[0];
  auto fail = [&](std::string_view what) {
    error = fmt::format("--fault {}: {}", text, what);
    return false;
  };
  if (kind == "silent") {
    if (parts.size() != 3) return fail("expected silent:START_MS:LEN_MS");
    const auto start = ParseCount(parts[1], kLongest);
    const auto length = ParseCount(parts[2], kLongest);
    if (!start || !length) return fail("START_MS and LEN_MS must be whole milliseconds");
    faults.silent.push_back({std::chrono::milliseconds(*start), std::chrono::milliseconds(*length)});
    return true;
  }
  if (kind == "reject" || kind == "ignore") {
    if (parts.size() != 2) return fail(fmt::format("expected {}:CMD", kind));
    // Which commands exist depends on the protocol; the radio checks CMD against its own
    // (Protocol::CommandNamed). Here only its form: one or two letters or hex digits, or 0x and two.
    std::string command;
    for (char c : parts[1]) {
      const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!alnum) return fail("CMD must be letters or hexadecimal digits, such as 05 or FA");
      command.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (command.rfind("0X", 0) == 0 && command.size() > 2) command.erase(0, 2);
    if (command.empty() || command.size() > 2) return fail("CMD must be one or two characters, such as 05 or FA");
    (kind == "reject" ? faults.rejected : faults.ignored).insert(command);
    return true;
  }
  if (kind == "garbage") {
    if (parts.size() != 2) return fail("expected garbage:N");
    const auto every = ParseCount(parts[1], 1'000'000);
    if (!every || *every == 0) return fail("N must be 1 or more");
    faults.garbageEvery = static_cast<int>(*every);
    return true;
  }
  if (kind == "split") {
    if (parts.size() > 2) return fail("expected split or split:PAUSE_MS");
    if (parts.size() == 2) {
      const auto pause = ParseCount(parts[1], 60'000);
      if (!pause) return fail("PAUSE_MS must be whole milliseconds");
      faults.splitPause = std::chrono::milliseconds(*pause);
    }
    faults.split = true;
    return true;
  }
  if (kind == "announce") {
    if (parts.size() != 1) return fail("announce takes no arguments");
    faults.announce = true;
    return true;
  }
  return fail("unknown fault (silent, reject, ignore, garbage, split, announce)");
}

Bytes GarbageBytes() { return {0x55, 0xAA, 0x11}; }

}  // namespace sv::radiosim
