// The AOR8000 link on a scripted port, answered by the input (layout in fuzz_radio.h).

#include "fuzz_radio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return sv::fuzz::RunRadio(sv::Protocol::Aor8000, data, size);
}
