#pragma once
// Key handling shared by the two families of entry boxes: the frequency boxes (megahertz text)
// and the channel boxes (whole numbers). Each family filters keys the same way in every panel.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app.h"

namespace sv {

// Filters one key for a frequency box; sets key to 0 to discard it. Returns true when the key was
// Enter, which the caller acts on (the key itself is always discarded).
bool FilterFreqKey(EventHost& host, std::string_view text, char& key);

// Filters one key for a channel box: only digits and control keys other than Enter get through.
void FilterChanKey(char& key);

// The value a frequency box holds, in megahertz (0 when empty).
double EntryMhz(std::string_view text);
// The number a channel box holds (0 when empty).
int WholeNumber(std::string_view text);

// The nine-digit form of a frequency or step, leading zeros kept.
std::string NineDigits(std::int32_t value);
// Digit k (1 = leftmost) of the nine-digit form counted up by one, 9 wrapping to 0 without carry.
std::int32_t DigitStep(std::int32_t value, int k);

}  // namespace sv
