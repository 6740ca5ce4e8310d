// Opening a Hamlib rig: every Hamlib call of it on the driver's thread, the device held first.

#include <hamlib/rig.h>

#include <filesystem>

#include <fmt/format.h>

#include "core/records.h"
#include "platform/paths.h"
#include "radio/hamlib_driver.h"

namespace sv {

namespace {

bool SetConf(RIG* rig, const char* name, const std::string& value) {
  const token_t token = rig_token_lookup(rig, name);
  return token != RIG_CONF_END && rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

// The model's own settings for the profile's line; on the driver's thread.
void Configure(RIG* r, const RadioProfile& radio, const std::filesystem::path& device) {
  // What one call can cost a silent radio: the time-out for each frame the backend waits for,
  // never multiplied by retries.
  const int timeout = radio.Timeout > 0 ? radio.Timeout : kHamlibDefaultTimeout;
  SetConf(r, "timeout", std::to_string(timeout));
  // No retries: a backend already waits up to a time-out for each of a command's echo and answer,
  // and some calls send two commands, so each retry would multiply the time a call takes for a
  // silent radio. The next poll asks again anyway.
  SetConf(r, "retry", "0");
  SetConf(r, "timeout_retry", "0");
  if (!device.empty()) {
    SetConf(r, "rig_pathname", device.string());
    if (radio.BaudIndex >= 0 && radio.BaudIndex < static_cast<int>(BaudRates.size()))
      SetConf(r, "serial_speed", std::to_string(std::atoi(BaudRates[static_cast<std::size_t>(radio.BaudIndex)])));
    SetConf(r, "data_bits", std::to_string(radio.DataBits));
    SetConf(r, "stop_bits", std::to_string(radio.StopBits));
    SetConf(r, "serial_handshake", radio.FlowControl != kFalse ? "Hardware" : "None");
  }
  // Icom backends take the bus address of the radio; other backends have no such setting.
  SetConf(r, "civaddr", std::to_string(radio.Address));
}

}  // namespace

struct HamlibDriver::Opened {
  int result = -RIG_EIO;
  std::string errorText;
  unsigned vfoList = 0;
  int attenuator = 0;
  bool setsAttenuator = false;
  bool readsAttenuator = false;
  bool copiesToVfo = false;
  bool clearsMemory = false;
  bool hasStrength = false;
  bool hasSquelch = false;
  bool hasMemory = false;
};

HamlibDriver::Opened HamlibDriver::OpenRig(RIG* r, const RadioProfile& radio, const std::filesystem::path& device) {
  Opened opened;
  // The loop goes on delivering events while the rig opens, and one may change the profile: the
  // driver's thread works from a copy.
  const RadioProfile profile = radio;
  worker_.Run(
      [&] {
        Configure(r, profile, device);
        opened.result = rig_open(r);
        if (opened.result != RIG_OK) {
          opened.errorText = HamlibErrorText(opened.result);
          return;
        }
        // Hamlib keeps what it knows of the radio (its cache): a set of a frequency then costs no
        // read first. The polls of Manual ask the radio itself (HamlibDriver::ReadState).
        const rig_caps& caps = *r->caps;
        opened.vfoList = r->state.vfo_list;
        opened.attenuator = r->state.attenuator[0];
        opened.setsAttenuator = rig_has_set_level(r, RIG_LEVEL_ATT) != 0 && opened.attenuator != 0;
        opened.readsAttenuator = rig_has_get_level(r, RIG_LEVEL_ATT) != 0;
        opened.copiesToVfo = rig_has_vfo_op(r, RIG_OP_TO_VFO) != 0;
        opened.clearsMemory = caps.set_mem != nullptr && rig_has_vfo_op(r, RIG_OP_MCL) != 0;
        opened.hasStrength = rig_has_get_level(r, RIG_LEVEL_STRENGTH) != 0 ||
                             (rig_has_get_level(r, RIG_LEVEL_RAWSTR) != 0 && r->state.str_cal.size > 0);
        const dcd_type_t dcd = r->state.dcdport.type.dcd;
        opened.hasSquelch = dcd != RIG_DCD_NONE && (dcd != RIG_DCD_RIG || caps.get_dcd != nullptr);
        const bool memoryVfo = caps.set_vfo != nullptr && (opened.vfoList & RIG_VFO_MEM) != 0;
        const bool reads = caps.get_channel != nullptr || (caps.set_mem != nullptr && (memoryVfo || opened.copiesToVfo));
        const bool writes = caps.set_channel != nullptr ||
                            (caps.set_mem != nullptr && (memoryVfo || rig_has_vfo_op(r, RIG_OP_FROM_VFO) != 0));
        opened.hasMemory = reads && writes;
      },
      ctx_.host);
  return opened;
}

std::optional<std::string> HamlibDriver::Open(const std::filesystem::path& iniPath, Opening opening) {
  Close();
  const std::uint64_t thisOpening = openings_;
  portGone_ = false;
  ioFailures_ = 0;
  if (opening == Opening::Fresh) {
    lackLogged_.fill(false);
    refusalsLogged_.clear();
  }
  const RadioProfile& radio = ctx_.Radio();
  RIG* made = nullptr;
  bool serial = false;
  std::string name;
  const int model = radio.RigModel;
  worker_.Run(
      [&] {
        // Hamlib's own chatter would land in the program's output between its messages.
        rig_set_debug(RIG_DEBUG_NONE);
        made = rig_init(model);
        if (made == nullptr) return;
        serial = made->caps->port_type == RIG_PORT_SERIAL;
        name = fmt::format("{} {}", made->caps->mfg_name, made->caps->model_name);
      },
      ctx_.host);
  // The rig becomes the driver's only once it is open: until then no operation may reach it.
  Rig rig(made, RigCloser{&worker_});
  if (openings_ != thisOpening) return std::string("Hamlib opening given up");
  if (!rig) return fmt::format("Hamlib knows no radio model {}.\n(rigctl -l lists them.)", model);
  const auto failed = [&](std::string_view why) {
    rig.reset();
    ReleaseHold();
    return fmt::format("Com port {} Open Failed!\n{}: {}", radio.ComPort, name, why);
  };

  std::filesystem::path device;
  if (serial) {
    // A port that went away is looked for where it was: with the link gone, the COM port's
    // number alone would name another device.
    device = opening == Opening::Again && !device_.empty() ? device_ : ComPortDevice(radio.ComPort, iniPath);
    // Hamlib tries a missing device again and again for seconds.
    std::error_code ec;
    if (!std::filesystem::exists(device, ec)) return failed(fmt::format("{}: missing", device.string()));
    // Held before Hamlib opens it, as the native drivers hold theirs: a second program on the
    // same radio is refused here rather than interleaving its frames with ours.
    if (auto refused = hold_.Take(device)) return failed(*refused);
  }

  const Opened opened = OpenRig(rig.get(), radio, device);
  // The radio was changed or closed while this one opened: it is let go unused.
  if (openings_ != thisOpening) return std::string("Hamlib opening given up");
  if (opened.result != RIG_OK) return failed(opened.errorText);

  device_ = device;
  vfoList_ = opened.vfoList;
  attenuator_ = opened.attenuator;
  setsAttenuator_ = opened.setsAttenuator;
  readsAttenuator_ = opened.readsAttenuator;
  copiesToVfo_ = opened.copiesToVfo;
  clearsMemory_ = opened.clearsMemory;
  hasStrength_ = opened.hasStrength;
  hasSquelch_ = opened.hasSquelch;
  hasMemory_ = opened.hasMemory;
  caps_ = rig->caps;
  rig_ = std::move(rig);
  modelName_ = name;
  const bool software = radio.SignalDetect == SignalDetection::Software || radio.SignalDetect == SignalDetection::Both;
  if (software && !HasSignalReport()) Lacks(HamlibFeature::Signal, "report a signal");
  return std::nullopt;
}

}  // namespace sv
