#pragma once
// The channels and banks as they stood after the last open or save, to tell whether exiting would
// lose work. Comparing against a copy stays right whatever edits the store (the panels, Load All,
// files, CSV import, sorting, clearing) without each of them having to raise a flag.

#include <array>

#include "core/app.h"

namespace sv {

class StoreBaseline {
 public:
  void Take(const App& app);
  // Compares what a save would keep of each entry. Hit counts, times and signal levels are left
  // out: scanning changes them all the time, and nobody wants to be asked about them at every exit.
  bool Changed(const App& app) const;

 private:
  std::array<MemoryChannel, kChannelCount> channels_{};
  std::array<ScanBank, kBankCount> scanBanks_{};
  std::array<SearchBank, kBankCount> searchBanks_{};
};

}  // namespace sv
