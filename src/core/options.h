#pragma once
// The options the user sets in the Global Parms dialog, the operations panel and the frequency
// files' commands, kept in the configuration's GLOBALS. A part that only reads an option or two
// is given this alone.

#include <cstdint>
#include <string>
#include <vector>

#include "core/configuration_keys.h"
#include "core/records.h"

namespace sv {

struct OptionSet {
  std::uint8_t UseStdFreqs = 0;
  std::uint8_t MemorySync = 0;
  Flag PriorityOn = kFalse;
  Flag BanksOn = kFalse;
  std::uint8_t SignalResume = 0;
  std::uint8_t LoggingOn = 0;
  std::uint8_t UseRadioMemory = 0;
  std::int16_t ScanSpeed = 0;
  // Not in the configuration: a frequency file's PRIORITY command or the panel's box sets it.
  std::int16_t PriorityChannel = 0;
  // Resume, delay and priority times, in seconds.
  std::int32_t ResumeTime = 10;
  std::int32_t DelayTime = 2;
  std::int16_t PriorityTime = 10;
};

// The rows of GLOBALS bound to the options, in the order they are written (they lead the section).
std::vector<ConfigKey> OptionKeys(const std::string& section, OptionSet& options);

}  // namespace sv
