#include "radio/hamlib_driver.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "core/frequency.h"
#include "core/records.h"
#include "platform/paths.h"

namespace sv {

namespace {

// Hamlib's mode for each modulation index, and whether it asks for the narrow filter. SSB has
// no side of its own: upper is the usual one above 30 MHz, where receivers of this kind live.
struct HamlibMode {
  rmode_t mode;
  bool narrow;
};
constexpr std::array<HamlibMode, 10> kModes = {{
    {RIG_MODE_NONE, false},  // n/a
    {RIG_MODE_FM, false},    // FM
    {RIG_MODE_FM, true},     // FMn
    {RIG_MODE_WFM, false},   // FMw
    {RIG_MODE_AM, false},    // AM
    {RIG_MODE_LSB, false},   // LSB
    {RIG_MODE_USB, false},   // USB
    {RIG_MODE_USB, false},   // SSB
    {RIG_MODE_CW, false},    // CW
    {RIG_MODE_RTTY, false},  // FSK
}};

// The modulation index for a mode Hamlib reports; 0 for one the program has no name for.
std::uint8_t ModeIndex(RIG* rig, rmode_t mode, pbwidth_t width) {
  if (mode & (RIG_MODE_FM | RIG_MODE_PKTFM)) {
    const pbwidth_t narrow = rig_passband_narrow(rig, RIG_MODE_FM);
    const pbwidth_t normal = rig_passband_normal(rig, RIG_MODE_FM);
    return width > 0 && narrow > 0 && narrow < normal && width <= narrow ? 2 : 1;
  }
  if (mode & RIG_MODE_WFM) return 3;
  if (mode & (RIG_MODE_AM | RIG_MODE_AMS | RIG_MODE_SAM | RIG_MODE_PKTAM)) return 4;
  if (mode & (RIG_MODE_LSB | RIG_MODE_PKTLSB)) return 5;
  if (mode & (RIG_MODE_USB | RIG_MODE_PKTUSB)) return 6;
  if (mode & (RIG_MODE_CW | RIG_MODE_CWR)) return 8;
  if (mode & (RIG_MODE_RTTY | RIG_MODE_RTTYR)) return 9;
  return 0;
}

freq_t HertzFromFreq(std::int32_t freq) { return static_cast<freq_t>(Frequency(freq).Hertz()); }

// Hamlib's text for a result, on one line as the message log holds it.
std::string ErrorText(int result) {
  std::string text = rigerror2(result);
  text.erase(std::find_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
  return text;
}

bool SetConf(RIG* rig, const char* name, const std::string& value) {
  const token_t token = rig_token_lookup(rig, name);
  return token != RIG_CONF_END && rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

}  // namespace

std::int32_t HamlibFreq(double hertz) { return std::clamp(Frequency::FromHertz(hertz).Steps(), 0, kFreqMax); }

std::uint8_t HamlibMeterLevel(int db) {
  const double units = db <= 0 ? 9.0 + db / 6.0 : 9.0 + db / 10.0;
  return static_cast<std::uint8_t>(std::clamp<double>(std::round(units), 0, 12));
}

HamlibOutcome ClassifyHamlibResult(int result) {
  switch (result < 0 ? -result : result) {
    case RIG_OK: return HamlibOutcome::Done;
    case RIG_ENIMPL:
    case RIG_ENAVAIL:
    case RIG_ENTARGET:
    case RIG_EDEPRECATED: return HamlibOutcome::Unsupported;
    case RIG_ETIMEOUT:
    case RIG_EIO:
    case RIG_BUSERROR:
    case RIG_BUSBUSY:
    case RIG_EPOWER: return HamlibOutcome::Silent;
    default: return HamlibOutcome::Rejected;
  }
}

// Hamlib refuses to close a rig that never opened, harmlessly; the cleanup is what frees it. Both
// run on the driver's thread, after whatever call on the rig is still under way there.
void HamlibDriver::RigCloser::operator()(s_rig* rig) const {
  worker->Post([rig] {
    rig_close(rig);
    rig_cleanup(rig);
  });
}

HamlibDriver::HamlibDriver(DriverContext ctx) : ctx_(ctx), rig_(nullptr, RigCloser{&worker_}) {}

HamlibDriver::~HamlibDriver() = default;

void HamlibDriver::Close() {
  ++openings_;
  rig_.reset();
  caps_ = nullptr;
  hasStrength_ = hasSquelch_ = hasMemory_ = false;
  vfo_ = 0;
}

int HamlibDriver::Call(const std::function<int(RIG*)>& call) {
  if (!rig_) return -RIG_EIO;
  RIG* rig = rig_.get();
  int result = -RIG_EIO;
  // The rig stays alive through the call even if the driver lets it go meanwhile: its closing
  // queues behind the call.
  worker_.Run([&] { result = call(rig); }, ctx_.app.host);
  return result;
}

std::optional<std::string> HamlibDriver::Open(Opening opening) {
  Close();
  const std::uint64_t thisOpening = openings_;
  portGone_ = false;
  ioFailures_ = 0;
  if (opening == Opening::Fresh) {
    lackLogged_.fill(false);
    refusalsLogged_.clear();
  }
  const RadioProfile& radio = ctx_.Radio();
  // Hamlib's own chatter would land in the program's output between its messages.
  rig_set_debug(RIG_DEBUG_NONE);
  Rig rig(rig_init(radio.RigModel), RigCloser{&worker_});
  if (!rig) return fmt::format("Hamlib knows no radio model {}.\n(rigctl -l lists them.)", radio.RigModel);
  RIG* r = rig.get();
  const auto failed = [&](int result) {
    return fmt::format("Com port {} Open Failed!\n{} {}: {}", radio.ComPort, r->caps->mfg_name, r->caps->model_name,
                       ErrorText(result));
  };

  // What one call can cost a silent radio: the time-out for each frame the backend waits for,
  // never multiplied by retries.
  const int timeout = radio.Timeout > 0 ? radio.Timeout : kHamlibDefaultTimeout;
  SetConf(r, "timeout", std::to_string(timeout));
  // No retries: a backend already waits up to a time-out for each of a command's echo and answer,
  // and some calls send two commands, so each retry would multiply the time a call takes for a
  // silent radio. The next poll asks again anyway.
  SetConf(r, "retry", "0");
  SetConf(r, "timeout_retry", "0");
  std::filesystem::path device;
  if (r->caps->port_type == RIG_PORT_SERIAL) {
    // A port that went away is looked for where it was: with the link gone, the COM port's
    // number alone would name another device.
    device = opening == Opening::Again && !device_.empty() ? device_
                                                           : ComPortDevice(radio.ComPort, ctx_.app.IniPath);
    // Hamlib tries a missing device again and again for seconds.
    std::error_code ec;
    if (!std::filesystem::exists(device, ec)) return failed(-RIG_EIO);
    SetConf(r, "rig_pathname", device.string());
    if (radio.BaudIndex >= 0 && radio.BaudIndex < static_cast<int>(BaudRates.size()))
      SetConf(r, "serial_speed", std::to_string(std::atoi(BaudRates[static_cast<std::size_t>(radio.BaudIndex)])));
    SetConf(r, "data_bits", std::to_string(radio.DataBits));
    SetConf(r, "stop_bits", std::to_string(radio.StopBits));
    SetConf(r, "serial_handshake", radio.FlowControl != kFalse ? "Hardware" : "None");
  }
  // Icom backends take the bus address of the radio; other backends have no such setting.
  SetConf(r, "civaddr", std::to_string(radio.Address));

  int result = -RIG_EIO;
  worker_.Run(
      [&] {
        result = rig_open(r);
        // Manual mode follows the radio's dial: an answer from Hamlib's cache would hide a change.
        if (result == RIG_OK) rig_set_cache_timeout_ms(r, HAMLIB_CACHE_ALL, 0);
      },
      ctx_.app.host);
  // The radio was changed or closed while this one opened: it is let go unused.
  if (openings_ != thisOpening) return std::string("Hamlib opening given up");
  if (result != RIG_OK) return failed(result);

  const rig_caps& caps = *r->caps;
  caps_ = r->caps;
  device_ = device;
  vfoList_ = r->state.vfo_list;
  attenuator_ = r->state.attenuator[0];
  setsAttenuator_ = rig_has_set_level(r, RIG_LEVEL_ATT) != 0 && attenuator_ != 0;
  readsAttenuator_ = rig_has_get_level(r, RIG_LEVEL_ATT) != 0;
  copiesToVfo_ = rig_has_vfo_op(r, RIG_OP_TO_VFO) != 0;
  clearsMemory_ = caps.set_mem != nullptr && rig_has_vfo_op(r, RIG_OP_MCL) != 0;
  hasStrength_ = rig_has_get_level(r, RIG_LEVEL_STRENGTH) != 0 ||
                 (rig_has_get_level(r, RIG_LEVEL_RAWSTR) != 0 && r->state.str_cal.size > 0);
  const dcd_type_t dcd = r->state.dcdport.type.dcd;
  hasSquelch_ = dcd != RIG_DCD_NONE && (dcd != RIG_DCD_RIG || caps.get_dcd != nullptr);
  const bool memoryVfo = caps.set_vfo != nullptr && (vfoList_ & RIG_VFO_MEM) != 0;
  const bool reads = caps.get_channel != nullptr || (caps.set_mem != nullptr && (memoryVfo || copiesToVfo_));
  const bool writes = caps.set_channel != nullptr ||
                      (caps.set_mem != nullptr && (memoryVfo || rig_has_vfo_op(r, RIG_OP_FROM_VFO) != 0));
  hasMemory_ = reads && writes;
  modelName_ = fmt::format("{} {}", caps.mfg_name, caps.model_name);
  rig_ = std::move(rig);
  const bool software = radio.SignalDetect == SignalDetection::Software || radio.SignalDetect == SignalDetection::Both;
  if (software && !HasSignalReport()) Lacks(HamlibFeature::Signal, "report a signal");
  return std::nullopt;
}

bool HamlibDriver::Note(int result, std::string_view call) {
  // The rig was let go while the call ran: the radio was changed, its answer no longer counts.
  if (!rig_) return false;
  const HamlibOutcome outcome = ClassifyHamlibResult(result);
  const bool answered = outcome != HamlibOutcome::Silent;
  ctx_.NoteAnswer(answered, "Hamlib not responding..", "Hamlib responding again..");
  if (outcome == HamlibOutcome::Rejected && refusalsLogged_.emplace(call).second)
    ctx_.app.LogMessage(fmt::format("Hamlib {}: {}", call, ErrorText(result)));
  // A port whose device went away fails on I/O, or its device is no longer there at all.
  const int code = result < 0 ? -result : result;
  ioFailures_ = code == RIG_EIO || code == RIG_BUSERROR ? ioFailures_ + 1 : 0;
  if (!answered) {
    std::error_code ec;
    const bool deviceMissing = !device_.empty() && !std::filesystem::exists(device_, ec);
    if (deviceMissing || ioFailures_ >= kHamlibLostAfterFailures) portGone_ = true;
  }
  return answered;
}

void HamlibDriver::Lacks(HamlibFeature feature, std::string_view what) {
  bool& logged = lackLogged_[static_cast<std::size_t>(feature)];
  if (logged) return;
  logged = true;
  ctx_.app.LogMessage(fmt::format("{} cannot {}", modelName_, what));
}

bool HamlibDriver::HasVfo(unsigned vfo) const { return caps_ && caps_->set_vfo != nullptr && (vfoList_ & vfo) != 0; }

bool HamlibDriver::SetVfo(unsigned vfo) {
  if (!HasVfo(vfo)) {
    Lacks(HamlibFeature::Vfo, vfo == RIG_VFO_MEM ? "select memory mode" : "select VFO A/B");
    return true;
  }
  const int result = Call([vfo](RIG* rig) { return rig_set_vfo(rig, vfo); });
  if (result == RIG_OK) vfo_ = vfo;
  if (ClassifyHamlibResult(result) == HamlibOutcome::Unsupported) {
    Lacks(HamlibFeature::Vfo, "select VFO A/B");
    return true;
  }
  return Note(result, "set_vfo");
}

bool HamlibDriver::SelectVfo() {
  if (!rig_) return false;
  const bool answered = SetVfo(ctx_.app.VfoSelect != kFalse ? RIG_VFO_B : RIG_VFO_A);
  ctx_.app.host.YieldBriefly();
  return answered;
}

bool HamlibDriver::Tune() {
  if (!rig_) return false;
  App& app = ctx_.app;
  bool answered = true;
  // After a recall the radio shows a memory: tuning is done on the VFO, as on the front panel.
  const unsigned wanted = app.VfoSelect != kFalse ? RIG_VFO_B : RIG_VFO_A;
  if (vfo_ != wanted && HasVfo(wanted)) answered = SetVfo(wanted);
  const freq_t hertz = HertzFromFreq(app.Cur.Freq);
  answered = Note(Call([hertz](RIG* rig) { return rig_set_freq(rig, RIG_VFO_CURR, hertz); }), "set_freq") && answered;
  const HamlibMode mode = kModes[static_cast<std::size_t>(app.Cur.Mode < kModes.size() ? app.Cur.Mode : 0)];
  if (mode.mode != RIG_MODE_NONE) {
    const int result = Call([mode](RIG* rig) {
      const pbwidth_t width = mode.narrow ? rig_passband_narrow(rig, mode.mode) : RIG_PASSBAND_NORMAL;
      return rig_set_mode(rig, RIG_VFO_CURR, mode.mode, width);
    });
    answered = Note(result, "set_mode") && answered;
  }
  if (setsAttenuator_) {
    value_t att{};
    att.i = app.Cur.Att != kFalse ? attenuator_ : 0;
    const int result = Call([att](RIG* rig) { return rig_set_level(rig, RIG_VFO_CURR, RIG_LEVEL_ATT, att); });
    answered = Note(result, "set_level ATT") && answered;
  } else if (app.Cur.Att != kFalse) {
    Lacks(HamlibFeature::Attenuator, "switch an attenuator");
  }
  app.host.YieldBriefly();
  return answered;
}

bool HamlibDriver::ReadState() {
  if (!rig_) return false;
  App& app = ctx_.app;
  freq_t hertz = 0;
  std::uint8_t modeIndex = 0;
  const int freqResult = Call([&](RIG* rig) { return rig_get_freq(rig, RIG_VFO_CURR, &hertz); });
  bool read = Note(freqResult, "get_freq") && freqResult == RIG_OK;
  if (read) {
    const int modeResult = Call([&](RIG* rig) {
      rmode_t mode = RIG_MODE_NONE;
      pbwidth_t width = 0;
      const int result = rig_get_mode(rig, RIG_VFO_CURR, &mode, &width);
      if (result == RIG_OK) modeIndex = ModeIndex(rig, mode, width);
      return result;
    });
    read = Note(modeResult, "get_mode") && modeResult == RIG_OK;
  }
  if (read) {
    app.Cur.Freq = HamlibFreq(hertz);
    app.Cur.Mode = app.Cur.Freq == 0 ? 0 : modeIndex;
    value_t att{};
    if (readsAttenuator_ &&
        Call([&](RIG* rig) { return rig_get_level(rig, RIG_VFO_CURR, RIG_LEVEL_ATT, &att); }) == RIG_OK)
      app.Cur.Att = ToFlag(att.i > 0);
  }
  app.host.YieldBriefly();
  return read;
}

bool HamlibDriver::Recall() {
  if (!rig_) return false;
  App& app = ctx_.app;
  if (caps_->set_mem == nullptr) {
    Lacks(HamlibFeature::Memory, "recall a memory channel");
    return true;
  }
  // The channel first, then memory mode: a radio in memory mode shows the channel it had.
  const int channel = app.Cur.Channel;
  bool answered = Note(Call([channel](RIG* rig) { return rig_set_mem(rig, RIG_VFO_CURR, channel); }), "set_mem");
  const bool memoryVfo = HasVfo(RIG_VFO_MEM);
  if (memoryVfo) answered = SetVfo(RIG_VFO_MEM) && answered;
  // A radio without a memory mode of its own copies the channel into its VFO instead.
  if (!memoryVfo && copiesToVfo_) {
    const int result = Call([](RIG* rig) { return rig_vfo_op(rig, RIG_VFO_CURR, RIG_OP_TO_VFO); });
    answered = Note(result, "vfo_op TO_VFO") && answered;
  }
  app.host.YieldBriefly();
  return answered;
}

bool HamlibDriver::ReadChannel() {
  if (!rig_) return false;
  App& app = ctx_.app;
  freq_t hertz = 0;
  std::uint8_t modeIndex = 0;
  const int channel = app.Cur.Channel;
  const int result = Call([&](RIG* rig) {
    // Backends walk the extra levels up to their end mark: an empty list, never none.
    std::array<ext_list, 1> noExtras{};
    channel_t chan{};
    chan.channel_num = channel;
    chan.vfo = RIG_VFO_MEM;
    chan.ext_levels = noExtras.data();
    const int got = rig_get_channel(rig, RIG_VFO_MEM, &chan, 1);
    hertz = chan.freq;
    modeIndex = ModeIndex(rig, chan.mode, chan.width);
    return got;
  });
  app.host.YieldBriefly();
  if (ClassifyHamlibResult(result) == HamlibOutcome::Unsupported) {
    Lacks(HamlibFeature::Memory, "read a memory channel");
    return false;
  }
  if (!Note(result, "get_channel") || result != RIG_OK) return false;
  app.Cur.Freq = HamlibFreq(hertz);
  app.Cur.Mode = app.Cur.Freq == 0 ? 0 : modeIndex;
  app.Cur.Att = kFalse;
  return true;
}

bool HamlibDriver::Store() {
  if (!rig_) return false;
  App& app = ctx_.app;
  int result = RIG_OK;
  std::string_view call = "set_channel";
  const int channel = app.Cur.Channel;
  if ((app.Cur.Freq <= 0 || app.Cur.Mode == 0) && clearsMemory_) {
    result = Call([channel](RIG* rig) {
      const int set = rig_set_mem(rig, RIG_VFO_CURR, channel);
      return set == RIG_OK ? rig_vfo_op(rig, RIG_VFO_CURR, RIG_OP_MCL) : set;
    });
    call = "memory clear";
  } else {
    const bool filled = app.Cur.Freq > 0 && app.Cur.Mode != 0;
    const HamlibMode mode = kModes[static_cast<std::size_t>(app.Cur.Mode < kModes.size() ? app.Cur.Mode : 0)];
    const freq_t hertz = HertzFromFreq(app.Cur.Freq);
    result = Call([&](RIG* rig) {
      std::array<ext_list, 1> noExtras{};
      channel_t chan{};
      chan.channel_num = channel;
      chan.vfo = RIG_VFO_MEM;
      chan.ext_levels = noExtras.data();
      if (filled) {
        chan.freq = hertz;
        chan.mode = mode.mode;
        chan.width = mode.narrow ? rig_passband_narrow(rig, mode.mode) : rig_passband_normal(rig, mode.mode);
      }
      return rig_set_channel(rig, RIG_VFO_MEM, &chan);
    });
  }
  // Writing may leave the radio on the memory or the VFO, depending on the backend.
  vfo_ = 0;
  app.host.YieldBriefly();
  if (ClassifyHamlibResult(result) == HamlibOutcome::Unsupported) {
    Lacks(HamlibFeature::Memory, "store a memory channel");
    return true;
  }
  return Note(result, call);
}

bool HamlibDriver::ReadSquelch(bool& open) {
  dcd_t dcd = RIG_DCD_OFF;
  const int result = Call([&](RIG* rig) { return rig_get_dcd(rig, RIG_VFO_CURR, &dcd); });
  if (ClassifyHamlibResult(result) == HamlibOutcome::Unsupported) {
    Lacks(HamlibFeature::Squelch, "report its squelch");
    return false;
  }
  open = result == RIG_OK && dcd == RIG_DCD_ON;
  return Note(result, "get_dcd") && result == RIG_OK;
}

bool HamlibDriver::ReadSignal() {
  if (!rig_) return false;
  App& app = ctx_.app;
  bool read = false;
  if (hasStrength_) {
    value_t strength{};
    const int result = Call([&](RIG* rig) { return rig_get_level(rig, RIG_VFO_CURR, RIG_LEVEL_STRENGTH, &strength); });
    read = Note(result, "get_level STRENGTH") && result == RIG_OK;
    if (read) app.SignalLevel = HamlibMeterLevel(strength.i);
  } else if (hasSquelch_) {
    bool open = false;
    read = ReadSquelch(open);
    if (read) app.SignalLevel = open ? 9 : 0;
  } else {
    Lacks(HamlibFeature::Signal, "report a signal");
  }
  app.host.YieldBriefly();
  return read;
}

bool HamlibDriver::CarrierDetect(CommPort&) {
  if (!rig_) return false;
  if (!hasSquelch_) {
    Lacks(HamlibFeature::Squelch, "report its squelch");
    return false;
  }
  bool open = false;
  ReadSquelch(open);
  ctx_.app.host.YieldBriefly();
  return open;
}

}  // namespace sv
