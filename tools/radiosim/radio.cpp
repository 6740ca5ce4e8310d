#include "radiosim/radio.h"

#include <tuple>

#include <fmt/format.h>

#include "radiosim/memory_file.h"
#include "radiosim/sim_protocols.h"

namespace sv::radiosim {

namespace {

std::unique_ptr<Protocol> MakeProtocol(const Options& options, Radio& radio) {
  const SimProtocolRow* row = FindSimProtocol(options.protocol);
  return row != nullptr ? row->make(options, radio.state, radio.band) : nullptr;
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
  for (auto [kind, given, spelledSet] : {std::tuple{"reject", &options.faults.rejected, &radio->faults.rejected},
                                         std::tuple{"ignore", &options.faults.ignored, &radio->faults.ignored}}) {
    spelledSet->clear();
    for (const auto& command : *given) {
      const auto spelled = radio->protocol->CommandNamed(command);
      if (!spelled) {
        error = fmt::format("--fault {}:{}: not a command of {}", kind, command, options.protocol);
        return nullptr;
      }
      spelledSet->insert(*spelled);
    }
  }

  if (!options.memoryPath.empty() &&
      !ReadMemoryFile(options.memoryPath, *radio->protocol, radio->state, error)) {
    return nullptr;
  }
  return radio;
}

}  // namespace sv::radiosim
