#pragma once
// Radios of the HAMLIB protocol: any receiver Hamlib has a backend for, picked by the profile's
// Hamlib model number. Hamlib opens and speaks to the port itself, so this driver never touches
// the program's port; it turns the values it is handed into Hamlib calls and their results into
// readings. What a model cannot do is skipped, and said once per opening, as is each
// operation the radio refuses; neither is asked for again in that opening, and a setting goes out
// only when it changes. Every Hamlib call, from rig_init to the text of an error, runs on the
// driver's own thread (hamlib_worker.h), so a silent radio never holds the window or the network
// port and Hamlib's own state is touched by one thread only. The device is held as the native
// drivers hold theirs (platform/device_hold.h) before Hamlib opens it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/device_hold.h"
#include "radio/driver_context.h"
#include "radio/hamlib_worker.h"
#include "radio/radio_driver.h"

struct s_rig;  // Hamlib's RIG, kept out of every file but the driver's own
struct rig_caps;

namespace sv {

// A profile time-out of 0 leaves the wait to the program's own yields; Hamlib needs a bound.
inline constexpr int kHamlibDefaultTimeout = 200;

// Hamlib's port is taken for gone after this many I/O failures in a row. Backends report a
// garbled or short frame from a radio that is there as an I/O failure too, now and then on a
// busy machine: a handful in a row is not yet a port that went away.
inline constexpr int kHamlibLostAfterFailures = 10;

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

// Hamlib's frequency (hertz in a double) as the program tunes it: the nearest 10 Hz step, an
// exact half to the even one, held to 0..kFreqMax.
std::int32_t HamlibFreq(double hertz);

// Hamlib's text for a result, on one line as the message log holds it. Hamlib builds it from
// state of its own: call it on the driver's thread only.
std::string HamlibErrorText(int result);

// The operations a model may lack, each reported once per opening.
enum class HamlibFeature { Vfo, Memory, Attenuator, Signal, Squelch, Count };

class HamlibDriver : public RadioDriver {
 public:
  explicit HamlibDriver(DriverContext ctx);
  ~HamlibDriver() override;
  HamlibDriver(const HamlibDriver&) = delete;
  HamlibDriver& operator=(const HamlibDriver&) = delete;

  // Opens the profile's model on its port at its speed; the text to show when it could not.
  // Opening again after a lost port keeps what was already said about the radio once.
  // `iniPath`, the configuration's, is where a COM port's device is looked up.
  std::optional<std::string> Open(const std::filesystem::path& iniPath, Opening opening = Opening::Fresh);
  // Lets the rig go; Hamlib closes it on the driver's thread, after any call still under way.
  void Close();
  bool IsOpen() const { return rig_ != nullptr; }
  // Hamlib's port went away (its device is gone, or calls keep failing on I/O): the rig is of no
  // more use until opened again.
  bool PortGone() const { return portGone_; }
  const HamlibWorker& Worker() const { return worker_; }

  std::optional<std::string> OpenOwnPort(Opening opening, const std::filesystem::path& iniPath) override {
    return Open(iniPath, opening);
  }
  void CloseOwnPort() override { Close(); }
  bool OwnPortOpen() const override { return IsOpen(); }
  bool OwnPortGone() const override { return PortGone(); }

  bool SelectVfo(const TuneRequest& request) override;
  bool Recall(int channel) override;
  bool Tune(const TuneRequest& request) override;
  bool Store(int channel, const MemoryChannel& contents) override;
  Reading ReadState(const TuneRequest& held) override;
  Reading ReadChannel(int channel, const TuneRequest& held) override;
  // The S-meter in S units ("Software" detection), or the squelch for a model without one.
  std::optional<std::uint8_t> ReadSignal() override;
  bool HasSignalReport() const override { return hasStrength_ || hasSquelch_; }
  bool HasMemoryTransfer() const override { return hasMemory_; }
  // The model's squelch state stands for the carrier-detect line of the program's own port.
  bool CarrierDetect(CommPort& port) override;

 private:
  struct RigCloser {
    HamlibWorker* worker;
    void operator()(s_rig* rig) const;
  };
  using Rig = std::unique_ptr<s_rig, RigCloser>;
  // A call's result, with Hamlib's text for it made on the driver's thread.
  struct Result {
    int code;
    std::string text;
  };
  // What the opening job hands back from the driver's thread.
  struct Opened;
  // Runs `call` on the open rig on the driver's thread; -RIG_EIO without a rig.
  Result Call(const std::function<int(s_rig*)>& call);
  // Keeps the outage pair up to date; true when the radio answered (even to refuse).
  bool Note(const Result& result, std::string_view call);
  // The rig's opening on the driver's thread, from rig_init to what the model can do.
  Opened OpenRig(s_rig* rig, const RadioProfile& radio, const std::filesystem::path& device);
  // Lets the device go once Hamlib, behind whatever is queued on its thread, has closed it.
  void ReleaseHold();
  // A setting the radio refused (not a garbled answer) is not sent again with the same value in
  // this opening; true when `key` was refused before.
  bool RefusedBefore(const std::string& key) const { return refused_.contains(key); }
  void NoteRefusal(const Result& result, const std::string& key);
  // Forgets what the radio was last told: it may show something else now (a memory, another VFO).
  void ForgetSettings();
  // Logs once per opening that the model cannot do `what`.
  void Lacks(HamlibFeature feature, std::string_view what);
  bool SetVfo(unsigned vfo);
  bool HasVfo(unsigned vfo) const;
  bool ReadSquelch(bool& open);

  DriverContext ctx_;
  // Before the rig: a rig handed over for closing is closed before the thread ends.
  HamlibWorker worker_;
  Rig rig_;
  // Raised by each Close, so an opening that a close overtook is dropped.
  std::uint64_t openings_ = 0;
  // What the open rig can do, read once at the opening: the rig itself is the worker's.
  const rig_caps* caps_ = nullptr;
  unsigned vfoList_ = 0;
  int attenuator_ = 0;
  bool setsAttenuator_ = false;
  bool readsAttenuator_ = false;
  bool copiesToVfo_ = false;
  bool clearsMemory_ = false;
  std::filesystem::path device_;  // empty for a rig on the network
  DeviceHold hold_;
  int ioFailures_ = 0;
  bool portGone_ = false;
  std::string modelName_;
  std::array<bool, static_cast<std::size_t>(HamlibFeature::Count)> lackLogged_{};
  // The calls the radio refused with the text it gave, each logged once per opening.
  std::set<std::string, std::less<>> refusalsLogged_;
  // The VFO the driver last chose (Hamlib's codes); 0 when unknown.
  unsigned vfo_ = 0;
  // What the radio was last told or read to show, so that only a change goes out.
  std::optional<std::uint8_t> sentMode_;
  std::optional<bool> sentAtt_;
  // Settings the radio refused, by call and value, this opening.
  std::set<std::string, std::less<>> refused_;
  bool hasStrength_ = false;
  bool hasSquelch_ = false;
  bool hasMemory_ = false;
};

}  // namespace sv
