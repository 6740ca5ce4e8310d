#include "radiosim/radio.h"

#include <fmt/format.h>

#include "radiosim/civ_protocol.h"

namespace sv::radiosim {

std::unique_ptr<Radio> MakeRadio(const Options& options, std::string& error) {
  auto radio = std::make_unique<Radio>();
  if (options.protocol == "icom" || options.protocol == "opto") {
    const auto variant = options.protocol == "opto" ? CivVariant::Opto : CivVariant::Icom;
    radio->protocol = std::make_unique<CivProtocol>(
        variant, static_cast<std::uint8_t>(options.address), radio->state, radio->band);
  } else {
    error = fmt::format("unknown protocol {}", options.protocol);
    return nullptr;
  }
  if (options.minFreq) radio->state.minFreq = *options.minFreq;
  if (options.maxFreq) radio->state.maxFreq = *options.maxFreq;
  const auto mode = radio->protocol->ModeNamed(options.mode);
  if (!mode) {
    error = fmt::format("--mode {}: unknown mode", options.mode);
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
  return radio;
}

}  // namespace sv::radiosim
