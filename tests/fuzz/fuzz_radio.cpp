// Every protocol the program speaks over its own port, on a scripted port answered by the input:
// the first byte is the protocol's number (its PROTOCOL in the configuration), the rest answers
// the program's writes (layout in fuzz_radio.h). Each such protocol row has its seed set in
// corpus/radio/<name>/; a number that names no such row is no input.

#include "fuzz_radio.h"
#include "core/protocols.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::optional<std::size_t> row = sv::ProtocolIndex(data[0]);
  if (!row || sv::kProtocols[*row].port != sv::PortUse::Program) return 0;
  return sv::fuzz::RunRadio(sv::kProtocols[*row].code, data + 1, size - 1);
}
