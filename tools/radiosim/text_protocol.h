#pragma once

#include <span>
#include <utility>
#include <vector>

#include "radiosim/band_plan.h"
#include "radiosim/protocol.h"
#include "radiosim/radio_state.h"
#include "radiosim/text_framer.h"

namespace sv::radiosim {

// What the radios that speak in text lines share: their input cut into lines by a TextFramer, no
// echo of what they are sent, and no traffic of other stations on their line.
class TextProtocol : public Protocol {
 public:
  std::vector<Bytes> Frames(std::span<const std::uint8_t> input) final { return framer_.Push(input); }
  Bytes Echo(const Bytes&) const final { return {}; }
  Bytes StrayFrame() const final { return {}; }
  bool IsText() const final { return true; }

 protected:
  TextProtocol(RadioState& state, const BandPlan& band, TextFramer framer)
      : state_(state), band_(band), framer_(std::move(framer)) {}

  RadioState& state_;
  const BandPlan& band_;

 private:
  TextFramer framer_;
};

}  // namespace sv::radiosim
