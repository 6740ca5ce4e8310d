#include "radiosim/radio.h"

#include <fmt/format.h>

#include "radiosim/civ_protocol.h"

namespace radiosim {

std::unique_ptr<Radio> make_radio(const Options& options, std::string& error) {
  auto radio = std::make_unique<Radio>();
  if (options.protocol == "icom" || options.protocol == "opto") {
    const auto variant = options.protocol == "opto" ? CivVariant::Opto : CivVariant::Icom;
    radio->protocol = std::make_unique<CivProtocol>(
        variant, static_cast<std::uint8_t>(options.address), radio->state, radio->band);
  } else {
    error = fmt::format("unknown protocol {}", options.protocol);
    return nullptr;
  }
  if (options.min_freq) radio->state.min_freq = *options.min_freq;
  if (options.max_freq) radio->state.max_freq = *options.max_freq;
  const auto mode = radio->protocol->mode_named(options.mode);
  if (!mode) {
    error = fmt::format("--mode {}: unknown mode", options.mode);
    return nullptr;
  }
  if (!radio->state.in_range(options.freq)) {
    error = fmt::format("--freq {}: outside the radio's range {} to {} MHz", format_mhz(options.freq),
                        format_mhz(radio->state.min_freq), format_mhz(radio->state.max_freq));
    return nullptr;
  }
  radio->state.vfos[0] = Vfo{options.freq, *mode};
  radio->state.vfos[1] = radio->state.vfos[0];
  for (const auto& signal : options.signals) radio->band.add(signal);
  return radio;
}

}  // namespace radiosim
