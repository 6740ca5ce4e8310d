#pragma once
// The channel store: the memory channels and the scan and search banks, as the files, the
// windows and the radio's memory transfers share them.

#include <array>

#include "core/records.h"

namespace sv {

struct ChannelStore {
  std::array<MemoryChannel, kChannelCount> Channels{};
  std::array<ScanBank, kBankCount> ScanBanks{};
  std::array<SearchBank, kBankCount> SearchBanks{};

  // A cleared record keeps whether it was written to a file (and a channel its signal), so
  // that saving still knows what the file holds.
  void ClearChannel(int channel);
  void ClearScanBank(int bank);
  void ClearSearchBank(int bank);
  void ClearAll();
};

}  // namespace sv
