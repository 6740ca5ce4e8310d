#include "core/store.h"

namespace sv {

void ChannelStore::ClearChannel(int channel) {
  MemoryChannel& ch = Channels.at(static_cast<std::size_t>(channel));
  const std::uint8_t signal = ch.Signal;
  const Flag written = ch.Written;
  ch = MemoryChannel{};
  ch.Signal = signal;
  ch.Written = written;
}

void ChannelStore::ClearScanBank(int bank) {
  ScanBank& b = ScanBanks.at(static_cast<std::size_t>(bank));
  const Flag written = b.Written;
  b = ScanBank{};
  b.Written = written;
}

void ChannelStore::ClearSearchBank(int bank) {
  SearchBank& b = SearchBanks.at(static_cast<std::size_t>(bank));
  const Flag written = b.Written;
  b = SearchBank{};
  b.Written = written;
}

void ChannelStore::ClearAll() {
  for (int channel = 0; channel < kChannelCount; ++channel) ClearChannel(channel);
  for (int bank = 0; bank < kBankCount; ++bank) {
    ClearScanBank(bank);
    ClearSearchBank(bank);
  }
}

}  // namespace sv
