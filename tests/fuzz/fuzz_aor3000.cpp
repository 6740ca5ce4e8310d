// The AOR3000 link on a scripted port, answered by the input (layout in fuzz_text_radio.h).

#include "fuzz_text_radio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return sv::fuzz::RunTextRadio(sv::Protocol::Aor3000, data, size);
}
