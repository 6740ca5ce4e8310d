// The CI-V link on a scripted port, answered by the input (layout in fuzz_radio.h); inputs of
// even length speak to an ICOM radio, odd ones to an OPTO interface.

#include "fuzz_radio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return sv::fuzz::RunRadio(size % 2 == 0 ? sv::Protocol::Icom : sv::Protocol::Opto, data, size);
}
