#include "radiosim/radio.h"

#include <fmt/format.h>

#include "radiosim/aor3000_protocol.h"
#include "radiosim/aor8000_protocol.h"
#include "radiosim/civ_protocol.h"
#include "radiosim/kenwood_protocol.h"
#include "radiosim/memory_file.h"

namespace sv::radiosim {

namespace {

std::unique_ptr<Protocol> MakeProtocol(const Options& options, Radio& radio) {
  if (IsCivProtocol(options.protocol)) {
    const auto variant = options.protocol == "opto" ? CivVariant::Opto : CivVariant::Icom;
    return std::make_unique<CivProtocol>(variant, static_cast<std::uint8_t>(options.address), radio.state,
                                         radio.band, options.transceive);
  }
  if (options.protocol == "kenwood") return std::make_unique<KenwoodProtocol>(radio.state, radio.band);
  if (options.protocol == "aor3000") return std::make_unique<Aor3000Protocol>(radio.state, radio.band);
  if (options.protocol == "aor8000") return std::make_unique<Aor8000Protocol>(radio.state, radio.band);
  return nullptr;
}

}  // namespace

std::unique_ptr<Radio> MakeRadio(const Options& options, std::string& error) {
  auto radio = std::make_unique<Radio>();
  radio->protocol = MakeProtocol(options, *radio);
  if (!radio->protocol) {
    error = fmt::format("unknown protocol {}", options.protocol);
    return nullptr;
  }
  if (options.minFreq) radio->state.minFreq = *options.minFreq;
  if (options.maxFreq) radio->state.maxFreq = *options.maxFreq;
  const auto mode = radio->protocol->ModeNamed(options.mode);
  if (!mode) {
    error = fmt::format("--mode {}: unknown mode for {} (one of {})", options.mode, options.protocol,
                        radio->protocol->ModeNames());
    return nullptr;
  }
  if (!radio->state.InRange(options.freq)) {
    error = fmt::format("--freq {}: outside the radio's range {} to {} MHz", FormatMhz(options.freq),
                        FormatMhz(radio->state.minFreq), FormatMhz(radio->state.maxFreq));
    return nullptr;
  }
  radio->state.vfos[0] = Vfo{options.freq, *mode};
  radio->state.vfos[1] = radio->state.vfos[0];
  for (const auto& signal : options.signals) radio->band.Add(signal);

  radio->faults = options.faults;
  radio->faults.rejected.clear();
  for (const auto& command : options.faults.rejected) {
    const auto spelled = radio->protocol->CommandNamed(command);
    if (!spelled) {
      error = fmt::format("--fault reject:{}: not a command of {}", command, options.protocol);
      return nullptr;
    }
    radio->faults.rejected.insert(*spelled);
  }

  if (!options.memoryPath.empty() &&
      !ReadMemoryFile(options.memoryPath, *radio->protocol, radio->state, error)) {
    return nullptr;
  }
  return radio;
}

}  // namespace sv::radiosim
