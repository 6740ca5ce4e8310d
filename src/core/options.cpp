/*
 * Ties options in OptionSet to their keys in the section, with the rule, default and range for
 * each value read. The rows refer to the caller's OptionSet, so it must outlive them.
 */
#include "core/options.h"

#include <limits>

namespace sv {

std::vector<ConfigKey> OptionKeys(const std::string& s, OptionSet& o) {
  // The upper bounds match the field widths: DelayTime has 32 bits and PriorityTime 16, so a
  // clamped value fits its field.
  constexpr long long kInt16Max = std::numeric_limits<std::int16_t>::max();
  constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();
  using enum KeyRule;
  return {
      IntKey(s, "USESTD", Switch, 0, 0, 1, BindInt(o.UseStdFreqs)),
      IntKey(s, "MEMSYNC", Switch, 0, 0, 1, BindInt(o.MemorySync)),
      IntKey(s, "PRIORITY", Flag, 0, 0, 0, BindInt(o.PriorityOn)),
      IntKey(s, "USEBANKS", Flag, 0, 0, 0, BindInt(o.BanksOn)),
      IntKey(s, "SIGRSM", Switch, 0, 0, 1, BindInt(o.SignalResume)),
      IntKey(s, "LOGGING", Switch, 0, 0, 1, BindInt(o.LoggingOn)),
      IntKey(s, "MEMORY", Switch, 0, 0, 255, BindInt(o.UseRadioMemory)),
      IntKey(s, "RSMTIME", InRange, 10, 1, 1000, BindInt(o.ResumeTime)),
      // No upper bound: the Global Parms dialog takes any delay, and a long one must survive a restart.
      IntKey(s, "DLYTIME", Clamped, 0, 0, kInt32Max, BindInt(o.DelayTime)),
      IntKey(s, "PRIORTIME", Clamped, 0, 0, kInt16Max, BindInt(o.PriorityTime)),
      IntKey(s, "SPEED", Clamped, 0, 0, 100, BindInt(o.ScanSpeed)),
  };
}

}  // namespace sv
