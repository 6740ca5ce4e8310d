#include "ui/store_baseline.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

namespace sv {
namespace {

// What a save keeps of an entry, as the writer decides it: an entry without content is one value
// whatever its other fields hold (start-up leaves channel 0's mode at 0, for one).
std::optional<std::tuple<std::int32_t, std::uint8_t, Flag, Flag, Flag, Flag, std::string, Flag, std::int16_t>> Edited(
    const MemoryChannel& c) {
  if (c.Freq <= 0) return std::nullopt;
  return std::tuple{c.Freq, c.Mode, c.Valid, c.Delay, c.Att, c.Resume, c.Service, c.AuxOn, c.Aux};
}
std::optional<std::tuple<Flag, std::int16_t, std::int16_t, std::string>> Edited(const ScanBank& b) {
  if (b.Start <= 0 && b.Stop <= 0 && b.Valid == 0) return std::nullopt;
  return std::tuple{b.Valid, b.Start, b.Stop, b.Service};
}
std::optional<std::tuple<Flag, std::int32_t, std::int32_t, std::int32_t, std::uint8_t, std::string>> Edited(
    const SearchBank& b) {
  if (b.Step <= 0) return std::nullopt;
  return std::tuple{b.Valid, b.StartFreq, b.StopFreq, b.Step, b.Mode, b.Service};
}

template <typename T, std::size_t N>
bool Same(const std::array<T, N>& a, const std::array<T, N>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](const T& x, const T& y) { return Edited(x) == Edited(y); });
}

}  // namespace

void StoreBaseline::Take(const App& app) {
  channels_ = app.Store.Channels;
  scanBanks_ = app.Store.ScanBanks;
  searchBanks_ = app.Store.SearchBanks;
}

bool StoreBaseline::Changed(const App& app) const {
  return !Same(channels_, app.Store.Channels) || !Same(scanBanks_, app.Store.ScanBanks) || !Same(searchBanks_, app.Store.SearchBanks);
}

}  // namespace sv
