#pragma once
// The radio profiles and which one is in use, for a part that reads the profile in use and may
// neither change it nor choose another. It follows the choice: a change of radio is seen at once.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/records.h"

namespace sv {

class RadioSelection {
 public:
  RadioSelection(const std::array<RadioProfile, kRadioCount>& radios, const std::int16_t& curRadio)
      : radios_(&radios), curRadio_(&curRadio) {}

  const RadioProfile& SelectedRadio() const { return (*radios_)[static_cast<std::size_t>(*curRadio_ & 7)]; }
  Protocol SelectedProtocol() const { return SelectedRadio().Protocol; }

 private:
  const std::array<RadioProfile, kRadioCount>* radios_;
  const std::int16_t* curRadio_;
};

}  // namespace sv
