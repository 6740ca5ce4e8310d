#pragma once
// Radios of the HAMLIB protocol: any receiver Hamlib has a backend for, picked by the profile's
// Hamlib model number. Hamlib opens and speaks to the port itself, so this driver never touches
// the program's port; it turns the tuning state into Hamlib calls and their results back into
// the tuning state. What a model cannot do is skipped, and said once per opening.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "radio/driver_link.h"
#include "radio/radio_driver.h"

struct s_rig;  // Hamlib's RIG, kept out of every file but the driver's own

namespace sv {

// A profile time-out of 0 leaves the wait to the program's own yields; Hamlib needs a bound.
inline constexpr int kHamlibDefaultTimeout = 200;

// What a Hamlib call's result means to the link.
enum class HamlibOutcome {
  Done,         // carried out
  Rejected,     // the radio answered but refused (bad value, wrong VFO...)
  Unsupported,  // the model has no such operation
  Silent,       // no answer, or the port failed: counts towards an outage
};
HamlibOutcome ClassifyHamlibResult(int result);

// The meter's level for Hamlib's strength (dB relative to S9): S units of six dB up to S9,
// then one step for each ten dB over it, 0 to 12.
std::uint8_t HamlibMeterLevel(int db);

// The operations a model may lack, each reported once per opening.
enum class HamlibFeature { Vfo, Memory, Attenuator, Signal, Squelch, Count };

class HamlibDriver : public RadioDriver {
 public:
  explicit HamlibDriver(DriverLink link);
  ~HamlibDriver() override;
  HamlibDriver(const HamlibDriver&) = delete;
  HamlibDriver& operator=(const HamlibDriver&) = delete;

  // Opens the profile's model on its port at its speed; the text to show when it could not.
  std::optional<std::string> Open();
  void Close();
  bool IsOpen() const { return rig_ != nullptr; }

  bool SelectVfo() override;
  bool Recall() override;
  bool Tune() override;
  bool Store() override;
  bool ReadState() override;
  bool ReadChannel() override;
  // The S-meter in S units ("Software" detection), or the squelch for a model without one.
  bool ReadSignal() override;
  bool HasSignalReport() const override { return hasStrength_ || hasSquelch_; }
  bool HasMemoryTransfer() const override { return hasMemory_; }
  // The model's squelch state stands for the carrier-detect line of the program's own port.
  bool CarrierDetect(CommPort& port) override;

 private:
  struct RigCloser {
    void operator()(s_rig* rig) const;
  };
  // Keeps the outage pair up to date; true when the radio answered (even to refuse).
  bool Note(int result, std::string_view call);
  // Logs once per opening that the model cannot do `what`.
  void Lacks(HamlibFeature feature, std::string_view what);
  bool SetVfo(unsigned vfo);
  bool ReadSquelch(bool& open);

  DriverLink link_;
  std::unique_ptr<s_rig, RigCloser> rig_;
  std::string modelName_;
  std::array<bool, static_cast<std::size_t>(HamlibFeature::Count)> lackLogged_{};
  // The VFO the driver last chose (Hamlib's codes); 0 when unknown.
  unsigned vfo_ = 0;
  bool hasStrength_ = false;
  bool hasSquelch_ = false;
  bool hasMemory_ = false;
};

}  // namespace sv
